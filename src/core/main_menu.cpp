#include "core/main_menu.h"

#include "core/text.h"
#include "core/visit.h"

namespace vorth {

// FIXME: the menu's features arrive with their own work; for now the caller sees the realm's name and leaves.
void main_menu(Visit& v) {
    screen_header(v, "Main Menu");
    show_line(v, "`9Welcome back to `%" + v.player.realm_name + "`9.");
    more_prompt(v);
}

}  // namespace vorth
