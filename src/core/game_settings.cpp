#include "core/game_settings.h"

namespace vorth {

const RecordLayout<GameSettings>& game_settings_layout() {
    using S = GameSettings;
    static const RecordLayout<GameSettings> layout{"GameSettings", kGameSettingsSize, {
        field<&S::turns_per_day>("turns_per_day", 0, Wire::I16),
        field<&S::start_land>("start_land", 2, Wire::I16),
        field<&S::start_people>("start_people", 4, Wire::I16),
        field<&S::start_mana>("start_mana", 6, Wire::I16),
        field<&S::start_food>("start_food", 8, Wire::I16),
        field<&S::start_gold>("start_gold", 10, Wire::I32),
        field<&S::max_land_per_turn>("max_land_per_turn", 14, Wire::I32),
        field<&S::max_spells_per_day>("max_spells_per_day", 18, Wire::I16),
        field<&S::max_fights_per_day>("max_fights_per_day", 20, Wire::I16),
        field<&S::bad_words_allowed>("bad_words_allowed", 22, Wire::U8),
        field<&S::reserved>("reserved", 23, Wire::U8),
        field<&S::erase_after_days>("erase_after_days", 51, Wire::I16),
        field<&S::protection_turns>("protection_turns", 53, Wire::I16),
    }};
    return layout;
}

}  // namespace vorth
