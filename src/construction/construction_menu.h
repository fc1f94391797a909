#pragma once
// Construction: land, the castle and the gifts. Everything here changes the caller's realm in
// memory; the realm is written with the rest of the visit.
namespace vorth {

struct Visit;

// Main menu key 7. Returns to the main menu.
void construction_menu(Visit& v);

}  // namespace vorth
