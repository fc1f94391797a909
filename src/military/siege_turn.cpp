#include "military/siege_turn.h"

#include "core/visit.h"
#include "military/siege_links.h"

namespace vorth {

// The menus' screens come with the siege battles; until then a realm at a siege has nothing to
// decide here, and a realm whose links lead nowhere never gets this far.
void siege_defence_menu(Visit& v) {
    if (!siege_against_caller(v)) return;
}

void siege_menu(Visit& v, int siege_index) {
    if (siege_index != v.player.siege_index || !siege_joined_by_caller(v)) return;
}

}  // namespace vorth
