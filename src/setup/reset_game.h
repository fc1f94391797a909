#pragma once
// Starting a new game: the game's data files go, GAME.DAT, the node files and the files that ship
// with the game stay, and the town crier starts again from the sysop's CRIER.BAK.
#include <string_view>

namespace vorth {

class Door;
class GameDir;

// The subdirectory the reset looks for first; when the game directory has none of that name
// (in any case), the reset works in the game directory itself.
inline constexpr std::string_view kResetSubdirectory = "%VORTHLN%";

// Asks first (the default is no) on the screen the main menu left.
void reset_game(Door& door, const GameDir& dir);

// What the reset does once the sysop said yes: the data files go from the subdirectory or the
// game directory, and that directory gets its new crier file.
void reset_data_files(const GameDir& dir);

}  // namespace vorth
