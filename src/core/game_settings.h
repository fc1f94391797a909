#pragma once
// GAME.DAT: the sysop's settings, one 55-byte record written by vorthset and read at every start.
#include <array>
#include <cstdint>

#include "core/record_layout.h"

namespace vorth {

struct GameSettings {
    std::int16_t turns_per_day = 10;
    std::int16_t start_land = 25;
    std::int16_t start_people = 5;
    std::int16_t start_mana = 150;
    std::int16_t start_food = 100;
    std::int32_t start_gold = 250;
    std::int32_t max_land_per_turn = 1500;
    std::int16_t max_spells_per_day = 10;
    std::int16_t max_fights_per_day = 3;
    std::uint8_t bad_words_allowed = 1;
    std::array<std::uint8_t, 28> reserved{};  // kept as read; zero in a new file
    std::int16_t erase_after_days = 15;
    std::int16_t protection_turns = 45;
};

inline constexpr std::size_t kGameSettingsSize = 55;
inline constexpr const char* kGameSettingsFile = "GAME.DAT";

const RecordLayout<GameSettings>& game_settings_layout();

}  // namespace vorth
