#pragma once
// The forge: one named weapon and one named armour per god, made stronger with the mana fed
// into them. Works on the caller's realm in memory; the forge itself writes no file.
namespace vorth {

struct Visit;

// Main menu key F. Returns to the main menu.
void forge_menu(Visit& v);

}  // namespace vorth
