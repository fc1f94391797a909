#pragma once
// Military Actions entry 3: soldiers made from stored weapons, armour and a point of mana each.
namespace vorth {
struct Visit;
void enlist_menu(Visit& v);
}  // namespace vorth
