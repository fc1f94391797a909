#include "setup/realm_editor_screen.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "door/door.h"
#include "door/keys.h"
#include "platform/game_dir.h"
#include "setup/realm_editor.h"
#include "setup/setup_screen.h"

namespace vorth {

namespace {

constexpr int kWidth = 80;
constexpr int kFirstRow = 6;       // the list's first realm, under its column heads on row 5
constexpr int kRealmsPerPage = 15;
constexpr int kFieldsPerPage = 16;  // rows 5 to 20
constexpr int kMessageRow = 21;     // a result: rows 21 and 22, its MORE on row 23
constexpr int kKeysRow = 22;
constexpr int kPromptRow = 23;
constexpr std::size_t kNumberDigits = 4;
constexpr int kYellow = 14;

int upper(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

int pages_for(std::size_t items, int per_page) {
    return items == 0 ? 1 : static_cast<int>((items + per_page - 1) / static_cast<std::size_t>(per_page));
}

void clear_rows(Door& door, int from, int to) {
    for (int row = from; row <= to; ++row) {
        door.go_to(1, row);
        door.clear_to_end_of_line();
    }
}

// A name as the list shows it: without its colour codes, and cut or padded to its column, with
// two blanks kept before the next.
std::string plain_name(std::string_view text) {
    std::string plain;
    for (unsigned char c : strip_codes(text)) plain += c < 32 || c == 127 ? '?' : static_cast<char>(c);
    return plain;
}

std::string column_text(std::string_view text, std::size_t width) {
    std::string plain = plain_name(text);
    if (plain.size() + 2 > width) plain.resize(width - 2);
    return plain + std::string(width - plain.size(), ' ');
}

std::string right_aligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Splits a result into lines of at most the screen's width, at blanks where it can.
std::vector<std::string> wrapped(std::string text, std::size_t width) {
    std::vector<std::string> lines;
    while (text.size() > width) {
        std::size_t cut = text.rfind(' ', width);
        if (cut == std::string::npos || cut == 0) cut = width;
        lines.push_back(text.substr(0, cut));
        text.erase(0, text[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(text);
    return lines;
}

// Shows a result under the page and waits for a key, so nothing is wiped before it is read.
void pause_on(Door& door, const std::string& text, int colour) {
    clear_rows(door, kMessageRow, kPromptRow);
    int row = kMessageRow;
    for (const auto& line : wrapped(text, kWidth - 2)) {
        if (row > kKeysRow) break;
        door.go_to(2, row++);
        door.set_colour(colour);
        door.write(line);
    }
    show_centred(door, kPromptRow, "`3<`!MORE`3>");
    door.read_key();
}

// What the sysop answered at a page's prompt: one of the page's keys, or a number ended by Enter.
struct Answer {
    char key = 0;
    int number = 0;
};

Answer read_answer(Door& door, std::string_view prompt, std::string_view keys) {
    door.go_to(1, kPromptRow);
    door.clear_to_end_of_line();
    show_text(door, prompt);
    door.set_colour(kYellow);
    std::string typed;
    for (;;) {
        const int key = upper(door.read_key());
        if (key == kKeyEnter) {
            if (!typed.empty()) return Answer{0, std::stoi(typed)};
        } else if (key == kKeyBackspace) {
            if (!typed.empty()) {
                typed.pop_back();
                door.rub_out();
            }
        } else if (key >= '0' && key <= '9') {
            if (typed.size() < kNumberDigits) {
                typed += static_cast<char>(key);
                door.write(typed.substr(typed.size() - 1));
            }
        } else if (key == kKeyDown || key == kKeyRight) {
            return Answer{'N', 0};
        } else if (key == kKeyUp || key == kKeyLeft) {
            return Answer{'P', 0};
        } else if (key > 0 && key < 256 && keys.find(static_cast<char>(key)) != std::string_view::npos) {
            return Answer{static_cast<char>(key), 0};
        }
    }
}

void show_page_keys(Door& door, int page, int pages, std::string_view more) {
    door.go_to(1, kKeysRow);
    door.clear_to_end_of_line();
    show_text(door, "`9Page `$" + std::to_string(page + 1) + " `9of `$" + std::to_string(pages) +
                        "   `8[`$N`8]`9ext  `8[`$P`8]`9revious  " + std::string(more) + "`8[`$Q`8]`9uit");
}

void step_page(char key, int& page, int pages) {
    if (key == 'N' && page + 1 < pages) ++page;
    if (key == 'P' && page > 0) --page;
}

// A text is typed as it is, or in double quotes (so "" is an empty text); a number as it is.
std::string unquoted(std::string typed) {
    if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') return typed.substr(1, typed.size() - 2);
    return typed;
}

// The realm's fields as "name = value" lines, split into what the form shows of each.
struct FormLine {
    std::string name;
    std::string value;
};

std::vector<FormLine> form_lines(const GameDir& dir, int realm) {
    std::vector<FormLine> lines;
    for (const auto& text : realm_form(dir, realm)) {
        const auto eq = text.find(" = ");
        lines.push_back(FormLine{text.substr(0, eq), eq == std::string::npos ? "" : text.substr(eq + 3)});
    }
    return lines;
}

// A name field's text as stored, from its form line.
std::string name_in(const std::vector<FormLine>& lines, std::string_view field) {
    for (const auto& l : lines)
        if (l.name == field) return plain_name(unquoted(l.value));
    return {};
}

void show_form(Door& door, int realm, const std::vector<FormLine>& lines, int page) {
    // Names stored longer than the game lets them be typed are cut to keep the heading on its row.
    const std::string title = "Realm " + std::to_string(realm) + ", " + name_in(lines, "god_name") + " of " +
                              name_in(lines, "realm_name");
    setup_heading(door, title.substr(0, kWidth - 16));
    const std::size_t first = static_cast<std::size_t>(page) * kFieldsPerPage;
    for (int k = 0; k < kFieldsPerPage && first + k < lines.size(); ++k) {
        const std::size_t at = first + static_cast<std::size_t>(k);
        const int row = kMenuFirstRow + k;
        door.go_to(1, row);
        door.set_colour(8);
        door.write(right_aligned(std::to_string(at + 1), 4) + " ");
        door.set_colour(9);
        door.write(lines[at].name);
        door.set_colour(8);
        door.write(" = ");
        door.set_colour(14);
        // The value is written as text, not obeyed: its colour codes are shown as the sysop must type them.
        const std::size_t room = static_cast<std::size_t>(kWidth - door.column() + 1);
        door.write(lines[at].value.substr(0, room));
    }
    show_page_keys(door, page, pages_for(lines.size(), kFieldsPerPage), "`8[`$E`8]`9rase  ");
}

void change_field(Door& door, const GameDir& dir, int realm, const FormLine& line) {
    clear_rows(door, kMessageRow, kPromptRow);
    door.go_to(1, kMessageRow);
    show_text(door, "`8Enter alone keeps the value; \"\" empties a text.");
    door.go_to(1, kKeysRow);
    show_text(door, "`9Now `$" + line.name + " `9= `$");
    door.write(line.value.substr(0, static_cast<std::size_t>(kWidth - door.column())));
    door.go_to(1, kPromptRow);
    show_text(door, "`9New value: ");
    door.set_colour(kYellow);
    const std::size_t room = static_cast<std::size_t>(kWidth - door.column());
    const std::string typed = door.read_line(room);
    if (typed.empty()) return;
    const std::string why = set_realm_field(dir, realm, line.name, unquoted(typed));
    if (!why.empty()) pause_on(door, "Refused: " + why, 12);
}

// Returns whether the realm is gone (erased here, or freed by another node meanwhile).
bool confirm_erase(Door& door, const GameDir& dir, const Clock& clock, int realm, const std::vector<FormLine>& lines) {
    clear_rows(door, kMessageRow, kPromptRow);
    door.go_to(1, kKeysRow);
    door.set_colour(12);
    door.write(("Erase realm " + std::to_string(realm) + ", " + name_in(lines, "god_name") + " of " +
                name_in(lines, "realm_name") + "?")
                   .substr(0, kWidth - 1));
    door.go_to(1, kPromptRow);
    show_text(door, "`4Its treaties, sieges, news, mail and search party go too.  Erase it? `9(`!y/N`9)");
    for (;;) {
        const int key = upper(door.read_key());
        if (key == 'N' || key == kKeyEnter) return false;
        if (key == 'Y') break;
    }
    const bool erased = erase_realm(door, dir, clock, realm);
    pause_on(door,
             erased ? "Realm " + std::to_string(realm) + " is erased; its record is free for a new realm."
                    : "There is no realm " + std::to_string(realm) + " any more.",
             erased ? 10 : 12);
    return true;
}

void realm_form_screen(Door& door, const GameDir& dir, const Clock& clock, int realm) {
    int page = 0;
    for (;;) {
        const auto lines = form_lines(dir, realm);
        if (lines.empty()) {
            pause_on(door, "There is no realm " + std::to_string(realm) + " any more.", 12);
            return;
        }
        const int pages = pages_for(lines.size(), kFieldsPerPage);
        if (page >= pages) page = pages - 1;
        show_form(door, realm, lines, page);
        const Answer a = read_answer(door, "`9Field number to change: ", "NPEQ");
        if (a.key == 'Q') return;
        if (a.key == 'E') {
            if (confirm_erase(door, dir, clock, realm, lines)) return;
            continue;
        }
        if (a.key != 0) {
            step_page(a.key, page, pages);
            continue;
        }
        if (a.number < 1 || static_cast<std::size_t>(a.number) > lines.size()) {
            pause_on(door, "Fields are numbered 1 to " + std::to_string(lines.size()) + ".", 12);
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(a.number - 1);
        // The field is changed where the sysop can see it.
        if (static_cast<int>(at / kFieldsPerPage) != page) {
            page = static_cast<int>(at / kFieldsPerPage);
            show_form(door, realm, lines, page);
        }
        change_field(door, dir, realm, lines[at]);
    }
}

void show_list(Door& door, const std::vector<RealmRow>& rows, int page) {
    setup_heading(door, "Realms");
    door.go_to(1, kMenuFirstRow);
    door.set_colour(3);
    door.write("  #  " + column_text("God", 17) + column_text("Realm", 20) + column_text("Deity", 10) +
               right_aligned("Land", 10) + "  Last played");
    const std::size_t first = static_cast<std::size_t>(page) * kRealmsPerPage;
    for (int k = 0; k < kRealmsPerPage && first + k < rows.size(); ++k) {
        const RealmRow& r = rows[first + static_cast<std::size_t>(k)];
        door.go_to(1, kFirstRow + k);
        door.set_colour(8);
        door.write(right_aligned(std::to_string(r.number), 3) + "  ");
        door.set_colour(15);
        door.write(column_text(r.god_name, 17));
        door.set_colour(11);
        door.write(column_text(r.realm_name, 20));
        door.set_colour(9);
        door.write(column_text(r.deity, 10) + right_aligned(std::to_string(r.land), 10) + "  " + r.last_played);
    }
    show_page_keys(door, page, pages_for(rows.size(), kRealmsPerPage), "");
}

}  // namespace

void realm_editor(Door& door, const GameDir& dir, const Clock& clock) {
    int page = 0;
    for (;;) {
        const auto rows = realm_rows(dir);
        if (rows.empty()) {
            setup_heading(door, "Realms");
            pause_on(door, "There are no realms yet.", 9);
            return;
        }
        const int pages = pages_for(rows.size(), kRealmsPerPage);
        if (page >= pages) page = pages - 1;
        show_list(door, rows, page);
        const Answer a = read_answer(door, "`9Realm number to open: ", "NPQ");
        if (a.key == 'Q') return;
        if (a.key != 0) {
            step_page(a.key, page, pages);
            continue;
        }
        bool listed = false;
        for (const auto& r : rows) listed = listed || r.number == a.number;
        if (!listed) {
            pause_on(door, "There is no realm " + std::to_string(a.number) + ".", 12);
            continue;
        }
        realm_form_screen(door, dir, clock, a.number);
    }
}

}  // namespace vorth
