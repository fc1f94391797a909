#pragma once
// The sieges' share of a turn: the besieged realm's defence menu and the attackers' siege menu.
// The turn hands over to them once the economy is done.
namespace vorth {

struct Visit;

// For a realm with a siege laid against it (a link that leads to a siege naming it as defender).
void siege_defence_menu(Visit& v);
// For a realm that attacks in the siege `siege_index` (a siege that lists it as a participant).
void siege_menu(Visit& v, int siege_index);

}  // namespace vorth
