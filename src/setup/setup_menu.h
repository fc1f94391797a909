#pragma once
// The setup utility's main menu: node setup, game settings, a new game, the realm editor, quit.
namespace vorth {

class Clock;
class Door;
class GameDir;

// Makes sure GAME.DAT exists (with the default settings when it did not), then runs the menu
// until the sysop quits.
void setup_main_menu(Door& door, const GameDir& dir, const Clock& clock);

}  // namespace vorth
