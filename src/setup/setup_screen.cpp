#include "setup/setup_screen.h"

#include <limits>

#include "core/text.h"
#include "door/door.h"
#include "door/keys.h"

namespace vorth {

namespace {

constexpr int kScreenWidth = 80;
constexpr char kMarker = static_cast<char>(251);
constexpr char kRule = static_cast<char>(196);
constexpr int kRuleFrom = 20;
constexpr int kRuleTo = 60;
constexpr int kWhite = 15;
constexpr int kYellow = 14;
constexpr int kMagenta = 5;

int upper_key(int key) { return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key; }

void draw_marker(Door& door, int marked, bool shown) {
    door.go_to(kMarkerColumn, kMenuFirstRow + marked);
    if (shown) door.set_colour(kWhite);
    door.write(shown ? std::string_view(&kMarker, 1) : std::string_view(" "));
}

}  // namespace

void setup_heading(Door& door, std::string_view title) {
    door.clear_screen();
    std::string heading = std::string("`@") + kSetupName;
    if (!title.empty()) heading += " `0- `9" + std::string(title);
    show_centred(door, 1, heading);
    door.set_colour(kMagenta);
    door.go_to(kRuleFrom, 3);
    door.write(std::string(kRuleTo - kRuleFrom + 1, kRule));
}

int value_column(std::string_view label) { return static_cast<int>(visible_length(label)) + 1; }

void show_menu_row(Door& door, int row, std::string_view label, std::string_view value) {
    door.go_to(1, row);
    door.clear_to_end_of_line();
    show_text(door, label);
    if (value.empty()) return;
    // A value wider than the rest of the row would wrap over the row below, which is drawn next.
    const int room = kScreenWidth - value_column(label) + 1;
    if (room <= 0) return;
    door.write(value.substr(0, static_cast<std::size_t>(room)));
}

char pick_menu_row(Door& door, std::string_view keys, int& marked) {
    const int rows = static_cast<int>(keys.size());
    if (rows == 0) return 0;
    if (marked < 0 || marked >= rows) marked = 0;
    draw_marker(door, marked, true);
    for (;;) {
        const int key = upper_key(door.read_key());
        int next = marked;
        if (key == kKeyUp) {
            if (marked > 0) next = marked - 1;
        } else if (key == kKeyDown) {
            if (marked < rows - 1) next = marked + 1;
        } else if (key == kKeyEnter) {
            return keys[static_cast<std::size_t>(marked)];
        } else if (key > 0 && key < 256) {
            const auto at = keys.find(static_cast<char>(key));
            if (at == std::string_view::npos) continue;
            if (static_cast<int>(at) != marked) {
                draw_marker(door, marked, false);
                marked = static_cast<int>(at);
                draw_marker(door, marked, true);
            }
            return keys[at];
        }
        if (next != marked) {
            draw_marker(door, marked, false);
            marked = next;
            draw_marker(door, marked, true);
        }
    }
}

std::string type_in_place(Door& door, int column, int row, std::size_t max_length) {
    door.go_to(column, row);
    door.clear_to_end_of_line();
    door.set_colour(kYellow);
    return door.read_line(max_length);
}

std::optional<std::int64_t> typed_number(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
    }
    return negative ? -value : value;
}

void setup_more_prompt(Door& door) {
    show_line(door);
    show_centred(door, door.row(), "`3<`!MORE`3>");
    door.read_key();
    show_line(door);
}

}  // namespace vorth
