#pragma once
// GAME.DAT as the setup utility keeps it, and the editor of the game settings.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/game_settings.h"

namespace vorth {

class Door;
class GameDir;

// The record in GAME.DAT, or nothing when there is no such file. A file too short to hold the
// record ends the utility with a file error, as the game would.
std::optional<GameSettings> read_game_settings(const GameDir& dir);
// Replaces GAME.DAT with the 55-byte record.
void write_game_settings(const GameDir& dir, const GameSettings& settings);

// What the editor accepts for each numeric setting it offers; a `no_limit` setting takes 0 too,
// which the game reads as no limit.
struct SettingRange {
    std::string_view field;  // its name in the record's field list
    std::int32_t low, high;
    bool no_limit;
};
std::vector<SettingRange> setting_ranges();

// Works on a copy of the settings and writes them to GAME.DAT only when the sysop quits with Q.
void settings_editor(Door& door, const GameDir& dir);

}  // namespace vorth
