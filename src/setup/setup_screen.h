#pragma once
// The furniture every screen of the setup utility shares: the heading, menus whose rows carry a
// marker the arrow keys move, values typed in place, and the MORE prompt.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorth {

class Door;

inline constexpr const char* kSetupName = "Vorthelion";
// Menus start on this row, and the marker stands in this column of the marked row.
inline constexpr int kMenuFirstRow = 5;
inline constexpr int kMarkerColumn = 5;

// Clears the screen and heads it with the program's name, or with the name and a title, above a rule.
void setup_heading(Door& door, std::string_view title = {});

// Draws one row of a menu: the colour-coded label, then (uncoloured codes and all) the value.
// The row is cleared first, and the value cut where the screen ends.
void show_menu_row(Door& door, int row, std::string_view label, std::string_view value = {});

// Waits for the sysop to pick one of the rows drawn from kMenuFirstRow down, one per character of
// `keys`: the arrow keys move the marker, Enter takes the marked row, and a row's own key (upper
// case) takes it at once. `marked` is the row the marker starts on and ends on. Returns the key.
char pick_menu_row(Door& door, std::string_view keys, int& marked);

// Lets the sysop type a new text over the value that starts at `column` of `row`.
std::string type_in_place(Door& door, int column, int row, std::size_t max_length);

// The column where a row's value starts: just after its label.
int value_column(std::string_view label);

// A whole number as typed: blanks around it allowed, a sign allowed, nothing else. Numbers too
// large for any setting come back as the largest (or smallest) 64-bit value.
std::optional<std::int64_t> typed_number(std::string_view text);

// An empty line, "<MORE>" centred, any key, an empty line.
void setup_more_prompt(Door& door);

}  // namespace vorth
