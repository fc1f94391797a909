/*
 * Finds what is unsound in a game's files and, for a repair, writes corrected contents. run_checks
 * hands one CheckPass through the checks, which append to its findings and queue new contents in
 * its rewrites. check_game returns the findings and drops the rewrites. repair_game takes both
 * guards, settles the intents, runs the same checks, then backs up and writes what was queued. The
 * scanning and label helpers are shared with the checks of the single kinds of file.
 */
#include "setup/game_check.h"

#include <ctime>

#include "core/record_text.h"
#include "setup/game_check_pass.h"

namespace vorth {

// Each line gets CR LF, the last one too, so "ab" and "c" become 7 bytes. An empty list queues an
// empty file, not a removal.
void CheckPass::rewrite_lines(const std::string& file, const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    for (const auto& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    rewrite(file, std::move(bytes));
}

// The bounds are tested before the index is used, so a number from a damaged file may be passed as
// it is. Until check_records has filled realms, the answer is false for every n.
bool CheckPass::is_realm(std::int64_t n) const {
    return n >= 0 && static_cast<std::size_t>(n) < realms.size() && !is_free(realms[static_cast<std::size_t>(n)]);
}

std::string shown(std::string_view text) {
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b >= 127) return quote_text(text);
    }
    return std::string(text);
}

std::string realm_label(std::int64_t n, const PlayerRecord& r) {
    std::string label = "realm " + std::to_string(n + 1);
    if (!r.god_name.empty()) label += " (" + shown(r.god_name) + ")";
    return label;
}

std::string line_label(std::size_t index) { return "line " + std::to_string(index + 1); }

TextScan scan_text(std::string_view bytes) {
    TextScan scan;
    scan.lines = split_text_lines(bytes);
    // The lines were split from the whole text above; the cut here serves the count. In 5 bytes
    // with the mark at index 2, ignored_after is 5 - 2 - 1 = 2. A mark that is the last byte
    // leaves it unset and makes no finding.
    if (auto eof = bytes.find('\x1a'); eof != std::string_view::npos) {
        if (eof + 1 < bytes.size()) scan.ignored_after = bytes.size() - eof - 1;
        bytes = bytes.substr(0, eof);
    }
    // The same cut of lines as split_text_lines, counting what each line had before it.
    std::size_t start = 0, index = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::size_t length = end - start;
        // The length test comes first because an empty first line has end 0, and bytes[end - 1]
        // would lie before the text.
        if (length > 0 && bytes[end - 1] == '\r') --length;
        if (length > kMaxLineLength) scan.cut.emplace_back(index, length);
        start = next;
        ++index;
    }
    return scan;
}

bool note_unread_text(CheckPass& pass, const std::string& file, const TextScan& scan) {
    if (scan.ignored_after)
        pass.note(file, "", "",
                  std::to_string(*scan.ignored_after) +
                      " bytes after an end-of-file mark (^Z) that the game never reads");
    for (const auto& [index, length] : scan.cut)
        pass.note(file, line_label(index), "",
                  "has " + std::to_string(length) + " bytes; the game reads only its first " +
                      std::to_string(kMaxLineLength));
    return scan.ignored_after || !scan.cut.empty();
}

std::vector<std::string> finding_lines(const CheckFinding& f, const std::string& lead, std::size_t width) {
    std::string text = lead + f.file + ": ";
    if (!f.record.empty()) text += f.record + ": ";
    if (!f.field.empty()) text += f.field + " ";
    text += f.what;
    // Broken at blanks; a word longer than a line (a long quoted text) is broken where it must be.
    constexpr std::size_t kIndent = 4;
    std::vector<std::string> lines;
    std::string_view rest = text;
    std::size_t room = width;
    while (rest.size() > room) {
        // rfind also looks at index room itself, so a word that ends exactly at the width stays on
        // the line.
        std::size_t cut = rest.rfind(' ', room);
        if (cut == std::string_view::npos || cut == 0) cut = room;
        lines.push_back((lines.empty() ? "" : std::string(kIndent, ' ')) + std::string(rest.substr(0, cut)));
        rest.remove_prefix(cut);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        // Later lines give up the indent's columns: 79 leaves 75. The width has to be greater than
        // kIndent, or room would reach 0 or wrap round.
        room = width - kIndent;
    }
    if (!rest.empty() || lines.empty())
        lines.push_back((lines.empty() ? "" : std::string(kIndent, ' ')) + std::string(rest));
    return lines;
}

namespace {

CheckPass run_checks(const GameDir& dir, const Clock& clock) {
    CheckPass pass{dir, clock, {}, {}, {}};
    check_intents(pass);
    // Has to come before the checks that ask is_realm, because it fills pass.realms;
    // check_mailboxes would otherwise take each owner for missing and queue the mailbox for
    // removal.
    check_records(pass);
    check_settings(pass);
    check_day_file(pass);
    check_market(pass);
    check_mailboxes(pass);
    check_news(pass);
    check_crier(pass);
    return pass;
}

std::string stamp(const Clock& clock) {
    const std::time_t t = static_cast<std::time_t>(clock.epoch_seconds());
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

// PLAYER-<stamp>.BAK for PLAYER.DAT; a name of another extension keeps it (PLYRNEWS-3-<stamp>.BAK),
// so that no two files share a backup. None of them matches a pattern the reset deletes.
std::string backup_name(const std::string& file, const std::string& when) {
    const std::size_t dot = file.find('.');
    std::string base = file.substr(0, dot);
    if (dot != std::string::npos && file.substr(dot + 1) != "DAT") base += "-" + file.substr(dot + 1);
    return base + "-" + when + ".BAK";
}

}  // namespace

std::vector<CheckFinding> check_game(const GameDir& dir, const Clock& clock) {
    return run_checks(dir, clock).findings;
}

RepairResult repair_game(const GameDir& dir, const Clock& clock) {
    RepairResult result;
    auto alone = dir.try_guard(Guard::InGame);
    if (!alone) {
        result.refused = true;
        result.message = "a visit is running (a node holds the game's in-game lock in VORTHLN.LCK): run the repair "
                         "when no one is playing, as from the board's nightly event.";
        return result;
    }
    GuardLock rollover = dir.guard(Guard::DayRollover);
    // Settled before the checks read the record files. The other way round, the queued contents
    // would be built from the old bytes and would overwrite the settled records.
    result.fixed = repair_intents(dir);
    CheckPass pass = run_checks(dir, clock);
    const std::string when = stamp(clock);
    for (const auto& [file, bytes] : pass.rewrites) {
        // The old bytes are saved before the file is written or removed. A file that does not
        // exist yet, such as a missing GAME.DAT, has nothing to save and gets no backup.
        if (auto old = dir.read_bytes(file)) {
            const std::string backup = backup_name(file, when);
            dir.write_bytes(backup, *old);
            result.backups.push_back(backup);
        }
        if (bytes) dir.write_bytes(file, *bytes);
        else dir.remove(file);
    }
    result.fixed.insert(result.fixed.end(), pass.findings.begin(), pass.findings.end());
    return result;
}

}  // namespace vorth
