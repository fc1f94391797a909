#pragma once
// The work of one turn in numbers: what farmers, miners and preachers produce from the realm's
// rates and treaties, and what its army costs to keep. The plan's previews and the final production
// both come from here, so what the caller is shown is what the stores receive.
#include <array>
#include <cstdint>

#include "core/exact_arithmetic.h"
#include "core/player_record.h"

namespace vorth {

// Treaty types whose partners raise an output by 5 % each.
inline constexpr int kPeaceTreaty = 1;
inline constexpr int kAgriculturalTreaty = 6;
inline constexpr int kEconomicTreaty = 7;
inline constexpr int kArmsTreaty = 8;
inline constexpr int kManaTreaty = 10;

// The partners of treaty type 1..10 among the first `slots` slots.
int treaty_partners(const PlayerRecord& p, int type, int slots);

// Food one farmer grows: land value and farming rate, and 5 % per agricultural partner.
Ratio farm_factor(const PlayerRecord& p, int agricultural_partners);
// Farmers needed to feed the people and the army at home this turn.
std::int64_t farmers_needed(const PlayerRecord& p, int agricultural_partners);

using Troops = std::array<std::int64_t, kUnitKinds>;
// Each soldier of kind k costs k × 0.05 in food and again in gold each turn.
Ratio army_upkeep(const Troops& troops);
Troops home_troops(const PlayerRecord& p);
Troops plus(const Troops& a, const std::array<std::int32_t, kUnitKinds>& b);

// Mined units shared out by the gold, armour and weapon divisions (percent). A division at 0 %
// puts its share into a pool that the others divide by their own percentages.
struct MiningSplit {
    Ratio gold, armour, weapons;
};
MiningSplit split_mining_output(std::int64_t p, std::int16_t gold_division, std::int16_t armour_division,
                                std::int16_t weapon_division);
MiningSplit split_mining_output(std::int64_t p, const PlayerRecord& record);

// Units one miner digs before the split: land value and mining rate, rounded.
std::int64_t units_per_miner(const PlayerRecord& p);

struct MiningTreaties {
    int economic = 0;
    int arms = 0;
};
struct MiningOutput {
    Wide gold = 0, armour = 0, weapons = 0;
};
// What `miners` produce; a besieged realm gets half of all three.
MiningOutput mining_output(const PlayerRecord& p, std::int64_t miners, MiningTreaties treaties, bool besieged);
// Miners whose gold pays the army's upkeep `upkeep`, with two to spare; the bare upkeep when one
// miner's gold rounds to nothing.
double miners_for_maintenance(const PlayerRecord& p, const Ratio& upkeep, int economic_partners, bool besieged);

// Mana one preacher raises: more at lower support; 5 % per mana partner.
Ratio mana_per_preacher(const PlayerRecord& p, int mana_partners);
// The mana `preachers` raise; NightShade takes half of it.
Wide mana_output(const PlayerRecord& p, std::int64_t preachers, int mana_partners, bool night_shade);

}  // namespace vorth
