#include "core/enter_realm.h"

#include "core/exit_handler.h"
#include "core/player_store.h"
#include "core/title.h"
#include "core/visit.h"

namespace vorth {

int enter_realm(Visit& v) {
    ask_ansi(v);
    v.new_player = false;
    v.new_game = !v.dir.exists(kPlayerFile);
    LoginScan scan;
    if (!v.new_game) scan = find_caller(v, v.door.first_name() + " " + v.door.last_name());
    show_title_art(v);
    // FIXME: the title screen and the creation of a realm come next; until then only existing
    // realms can be entered.
    if (v.new_game || !scan.found) end_program(v);
    return scan.number;
}

}  // namespace vorth
