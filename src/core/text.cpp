#include "core/text.h"

#include <algorithm>

#include "core/visit.h"
#include "door/door.h"

namespace vorth {

namespace {
constexpr char kCodes[] = "1234567890!@#$%";
constexpr unsigned char kHorizontalLine = 196;
}  // namespace

int colour_of_code(char code) {
    for (int i = 0; kCodes[i] != '\0'; ++i)
        if (kCodes[i] == code) return i + 1;
    return -1;
}

std::string strip_codes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') {
            ++i;  // the code character goes with it; a final backquote just disappears
            continue;
        }
        out += text[i];
    }
    return out;
}

// Control bytes count for nothing either: the door leaves them out.
std::size_t visible_length(std::string_view text) {
    const std::string shown = strip_codes(text);
    return static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), is_text_byte));
}

void show_text(Door& door, std::string_view text) {
    if (!door.ansi()) {
        door.set_colour(7);
        door.write(strip_codes(text));
        return;
    }
    std::size_t start = 0;
    for (std::size_t i = text.find('`'); i != std::string_view::npos; i = text.find('`', start)) {
        if (i > start) door.write(text.substr(start, i - start));
        if (i + 1 < text.size()) {
            int colour = colour_of_code(text[i + 1]);
            if (colour >= 0) door.set_colour(colour);
        }
        start = std::min(i + 2, text.size());
    }
    if (start < text.size()) door.write(text.substr(start));
}

void show_line(Door& door, std::string_view text) {
    show_text(door, text);
    door.write_line();
}

std::string pad_visible(std::string_view text, std::size_t width) {
    std::string padded(text);
    const std::size_t shown = visible_length(text);
    if (shown < width) padded.append(width - shown, ' ');
    return padded;
}

void show_centred(Door& door, int row, std::string_view text) {
    // Counting two characters per backquote, as the game always has: a code is two characters.
    int backquotes = 0;
    for (char c : text) backquotes += c == '`';
    int visible = static_cast<int>(text.size()) - 2 * backquotes;
    door.go_to((80 - visible) / 2, row);
    show_text(door, text);
}

void blank_field(Door& door, int column, int row, int count) {
    door.go_to(column, row);
    if (count > 0) door.write(std::string(static_cast<std::size_t>(count), ' '));
}

void show_text(Visit& v, std::string_view text) { show_text(v.door, text); }
void show_line(Visit& v, std::string_view text) { show_line(v.door, text); }
void show_centred(Visit& v, int row, std::string_view text) { show_centred(v.door, row, text); }
void blank_field(Visit& v, int column, int row, int count) { blank_field(v.door, column, row, count); }

void screen_header(Visit& v, std::string_view title) {
    v.door.clear_screen();
    show_centred(v, 1, "`@" + v.door.program_name() + " `0- `9" + std::string(title));
    show_centred(v, 2, kCreditLine);
    show_line(v);
    v.door.set_colour(5);
    v.door.go_to(20, 3);
    v.door.write(std::string(41, static_cast<char>(kHorizontalLine)));
    show_line(v);
}

void more_prompt(Visit& v) {
    show_line(v);
    show_centred(v, v.door.row(), "`3<`!MORE`3>");
    int key = v.door.read_key();
    v.last_key = (key >= 'a' && key <= 'z') ? key - 32 : key;
    show_line(v);
}

void pause_if_unread(Visit& v) {
    if (v.door.shown_since_key()) more_prompt(v);
}

int list_rows_per_page(const Visit& v, int taken, int most) {
    return std::clamp(v.door.screen_rows() - taken, 1, most);
}

}  // namespace vorth
