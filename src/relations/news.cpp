#include "relations/news.h"

#include <unistd.h>

#include "core/input.h"
#include "core/news_files.h"
#include "core/number_text.h"
#include "core/player_store.h"
#include "core/text.h"
#include "core/visit.h"
#include "platform/file_error.h"

namespace vorth {

namespace {

constexpr char kRule = static_cast<char>(196);

// Lines from data files are shown as text, never as terminal commands.
std::string printable(std::string_view line) {
    std::string out;
    for (char c : line) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b != 127) out += c;
    }
    return out;
}

void show_news_day(Visit& v, int day) {
    const std::string name = news_file_name(day);
    if (!v.dir.exists(name)) start_missing_news_day(v, day);
    auto lines = v.dir.read_lines_required(name);
    screen_header(v, "News");
    show_line(v);
    show_line(v);
    int row = 6;
    for (const auto& raw : lines) {
        std::string line = printable(raw);
        show_centred(v, v.door.row(), line);
        show_line(v);
        ++row;
        if (row > 18 && line.empty()) {
            more_prompt(v);
            row = 0;
        }
    }
    if (v.siege_land_taken > 0) {
        PlayerRecord besieged;
        std::string victim = read_realm(v, besieged, v.siege_victim) ? besieged.god_name : std::string();
        show_centred(v, v.door.row(),
                     "`!" + v.player.god_name + " `9takes another `$" + long_commas(v.siege_land_taken) +
                         " `9acres of `!" + victim + "`9's land as");
        show_line(v);
        show_line(v);
        show_centred(v, v.door.row(), "`9the siege continues!");
        show_line(v);
    } else if (lines.size() < 3) {
        show_centred(v, v.door.row(), "`%No News Data Available for this date.");
        show_line(v);
    }
    if (row != 0) more_prompt(v);
}

}  // namespace

void news_menu(Visit& v) {
    for (;;) {
        screen_header(v, "News");
        show_line(v);
        show_line(v, "`4[`@1`4] `7T`8odays News");
        show_line(v, "`4[`@2`4] `7Y`8esterdays News");
        for (int d = 3; d <= 7; ++d)
            show_line(v, "`4[`@" + std::to_string(d) + "`4] `7N`8ews for " + std::to_string(d - 1) + " days ago");
        show_line(v, "`4[`@Q`4] `7Q`8uit to Main");
        int key = read_choice(v, "1234567Q");
        if (key == 'Q') return;
        show_news_day(v, key - '0');
    }
}

namespace {

// The rows an item takes on screen from its mark at `at`: the empty line and the rule, then its text.
int item_rows(const std::vector<std::string>& lines, std::size_t at) {
    int rows = 2;
    for (std::size_t i = at + 1; i < lines.size() && lines[i] != kNewsItemMark; ++i) ++rows;
    return rows;
}

}  // namespace

void show_personal_news(Visit& v) {
    screen_header(v, "News");
    const std::string name = personal_news_file(v.player_number);
    // Claim the file first: news another node appends while the caller reads goes into a new file
    // for the next visit instead of being deleted unread.
    const std::string claimed = "PNEWS" + std::to_string(::getpid()) + ".TMP";
    if (v.dir.exists(name)) v.dir.rename(name, claimed);
    auto lines = v.dir.read_lines(claimed);
    if (!lines) {
        show_line(v);
        show_line(v, "`%Nothing has changed since your last visit.");
        more_prompt(v);
        return;
    }
    show_line(v);
    std::size_t page_start = 0;  // the first line of the page on the caller's screen
    try {
        int count = 0;
        // Rows shown since the last pause, and the rows there are for them before the pause's own
        // empty line and MORE would scroll the first of them away.
        int page_rows = 0;
        int page_room = v.door.screen_rows() - v.door.row() - 1;
        for (std::size_t i = 0; i < lines->size(); ++i) {
            std::string line = printable((*lines)[i]);
            // Pauses fall between items, never inside one; and before an item that would push the
            // page's first lines off the top of the screen before the caller is asked for a key.
            const bool next_overflows =
                line == kNewsItemMark && page_rows > 0 && page_rows + item_rows(*lines, i) > page_room;
            if ((count > 14 && (line.empty() || line == kNewsItemMark)) || next_overflows) {
                more_prompt(v);
                page_start = i;
                count = 0;
                page_rows = 0;
                page_room = v.door.screen_rows() - 2;  // below the MORE, and room for the next one
            }
            if (line == kNewsItemMark) {
                show_line(v, "`5");
                show_line(v, std::string(79, kRule));
                ++count;
                page_rows += 2;
                if (i + 1 >= lines->size()) break;
                line = printable((*lines)[++i]);  // the item's text goes with its rule
            }
            show_line(v, line);
            ++page_rows;
            ++count;
        }
        if (count != 0) more_prompt(v);
    } catch (...) {
        // The caller left (or a file failed) before the end: the page they were on and everything
        // after it goes back for their next visit, after whatever other nodes added meanwhile.
        // One append, as the writers do, so no other node's item is split.
        try {
            std::vector<std::string> unread(lines->begin() + static_cast<std::ptrdiff_t>(page_start), lines->end());
            if (!unread.empty()) v.dir.append_lines(name, unread);
            v.dir.remove(claimed);
        } catch (const FatalFileError& e) {
            v.door.log().line(std::string("personal news not put back: ") + e.what());
        }
        throw;
    }
    v.dir.remove(claimed);
}

}  // namespace vorth
