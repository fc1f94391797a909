#include "setup/setup_menu.h"

#include "door/door.h"
#include "platform/game_dir.h"
#include "setup/node_setup.h"
#include "setup/realm_editor_screen.h"
#include "setup/reset_game.h"
#include "setup/settings_editor.h"
#include "setup/setup_screen.h"

namespace vorth {

namespace {

constexpr const char* kMenuRows[] = {
    "      `8[`$S`8]`9etup Nodes   `%<--- DO FIRST!",
    "      `8[`$G`8]`9ame Settings",
    "      `8[`$N`8]`9ew Game (Reset Data Files)",
    "      `8[`$E`8]`9dit Realms",
    "      `8[`$Q`8]`9uit",
};
constexpr std::string_view kMenuKeys = "SGNEQ";

void show_main_menu(Door& door) {
    setup_heading(door);
    int row = kMenuFirstRow;
    for (const char* text : kMenuRows) show_menu_row(door, row++, text);
}

}  // namespace

void setup_main_menu(Door& door, const GameDir& dir, const Clock& clock) {
    // Reading an existing file also proves it whole before the sysop starts working.
    if (!read_game_settings(dir)) write_game_settings(dir, GameSettings{});
    NodeValues node_values;
    int marked = 0;
    for (;;) {
        show_main_menu(door);
        switch (pick_menu_row(door, kMenuKeys, marked)) {
            case 'S': node_setup(door, dir, node_values); break;
            case 'G': settings_editor(door, dir); break;
            case 'N': reset_game(door, dir); break;
            case 'E': realm_editor(door, dir, clock); break;
            default: return;
        }
    }
}

}  // namespace vorth
