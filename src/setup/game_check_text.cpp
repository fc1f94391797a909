// The text files every caller reads: the daily news (NEWS1.DAT to NEWS7.DAT), each realm's
// personal news (PLYRNEWS.<n>) and the town crier's board (CRIER.DAT).
#include <algorithm>
#include <cctype>

#include "core/text.h"
#include "door/door.h"
#include "setup/game_check_pass.h"

namespace vorth {

namespace {

constexpr const char* kBoardFile = "CRIER.DAT";
constexpr const char* kBoardSeed = "CRIER.BAK";
constexpr std::size_t kBoardHeadLines = 2;
constexpr std::size_t kLongestSaying = 76;  // what the crier accepts, colour codes not counted

std::string text_bytes_of(std::string_view line) {
    std::string out;
    std::copy_if(line.begin(), line.end(), std::back_inserter(out), is_text_byte);
    return out;
}

// The text's first `most` characters as they show, with the colour codes among them.
std::string first_shown(std::string_view text, std::size_t most) {
    std::size_t seen = 0, i = 0;
    while (i < text.size()) {
        if (text[i] == '`') {
            i += 2;
            continue;
        }
        if (is_text_byte(text[i]) && seen++ == most) break;
        ++i;
    }
    return std::string(text.substr(0, std::min(i, text.size())));
}

std::optional<TextScan> scan_file(CheckPass& pass, const std::string& file) {
    auto bytes = pass.dir.read_bytes(file);
    if (!bytes) return std::nullopt;
    return scan_text(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Lines the screen shows with their control bytes left out; whether there were any.
bool drop_control_bytes(CheckPass* pass, const std::string& file, std::vector<std::string>& lines) {
    bool any = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string plain = text_bytes_of(lines[i]);
        if (plain == lines[i]) continue;
        if (pass) {
            constexpr std::size_t kExcerpt = 32;
            const std::string excerpt =
                shown(std::string_view(lines[i]).substr(0, kExcerpt)) + (lines[i].size() > kExcerpt ? "..." : "");
            pass->note(file, line_label(i), "", "has control bytes the screen leaves out: " + excerpt);
        }
        lines[i] = std::move(plain);
        any = true;
    }
    return any;
}

void check_news_file(CheckPass& pass, const std::string& file) {
    auto scan = scan_file(pass, file);
    if (!scan) return;
    bool changed = note_unread_text(pass, file, *scan);
    changed = drop_control_bytes(&pass, file, scan->lines) || changed;
    if (changed) pass.rewrite_lines(file, scan->lines);
}

std::optional<int> personal_news_owner(std::string_view upper) {
    constexpr std::string_view kStem = "PLYRNEWS.";
    if (!upper.starts_with(kStem)) return std::nullopt;
    const std::string_view number = upper.substr(kStem.size());
    if (number.empty() || number.size() > 3 || (number.size() > 1 && number.front() == '0')) return std::nullopt;
    int n = 0;
    for (char c : number) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n >= kMaxRealms) return std::nullopt;
    return n;
}

// The board as the crier shows and keeps it; `pass` is null for a board the repair makes anew.
bool mend_board(CheckPass* pass, std::vector<std::string>& lines) {
    bool changed = drop_control_bytes(pass, kBoardFile, lines);
    for (std::size_t i = kBoardHeadLines; i < lines.size(); ++i) {
        if (visible_length(lines[i]) <= kLongestSaying) continue;
        if (pass)
            pass->note(kBoardFile, line_label(i), "",
                       "shows " + std::to_string(visible_length(lines[i])) + " characters, more than the " +
                           std::to_string(kLongestSaying) +
                           " the crier takes, and runs past the screen's edge (repair keeps the first " +
                           std::to_string(kLongestSaying) + ")");
        lines[i] = first_shown(lines[i], kLongestSaying);
        changed = true;
    }
    // Each saying drops the first two lines and adds two, so a lone writer at the end would pair
    // every later saying with the wrong name.
    if (lines.size() > kBoardHeadLines && (lines.size() - kBoardHeadLines) % 2 == 1) {
        if (pass)
            pass->note(kBoardFile, line_label(lines.size() - 1), "",
                       "is a writer with no saying after it (the crier shows an empty saying; repair adds that "
                       "line, so later sayings keep their writers)");
        lines.emplace_back();
        changed = true;
    }
    return changed;
}

}  // namespace

void check_news(CheckPass& pass) {
    for (int day = 1; day <= 7; ++day) check_news_file(pass, "NEWS" + std::to_string(day) + ".DAT");
    for (const auto& name : pass.dir.list_matching("PLYRNEWS.*")) {
        const std::string file = ascii_upper(name);
        const auto owner = personal_news_owner(file);
        if (!owner) continue;
        if (!pass.is_realm(*owner)) {
            pass.note(file, "", "",
                      "is the news of realm " + std::to_string(*owner + 1) +
                          ", which is free or missing (the game deletes it when a realm is founded there)");
            pass.remove(file);
            continue;
        }
        check_news_file(pass, file);
    }
}

void check_crier(CheckPass& pass) {
    auto scan = scan_file(pass, kBoardFile);
    if (!scan) {
        std::vector<std::string> board = pass.dir.read_lines(kBoardSeed).value_or(std::vector<std::string>{});
        pass.note(kBoardFile, "", "",
                  "missing: the town crier ends the visit of whoever opens it (repair makes it a copy of "
                  "CRIER.BAK, as a new game does)");
        mend_board(nullptr, board);
        pass.rewrite_lines(kBoardFile, board);
        return;
    }
    bool changed = note_unread_text(pass, kBoardFile, *scan);
    changed = mend_board(&pass, scan->lines) || changed;
    if (changed) pass.rewrite_lines(kBoardFile, scan->lines);
}

}  // namespace vorth
