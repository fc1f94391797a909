#pragma once
// What land, castle parts and mending cost, and how much land a realm may still buy before its
// next turn. Worked out in 64 bits: the stores are 32-bit and the per-turn counter only 16-bit, so
// a large order must not wrap round into a small (or negative) price.
#include <cstdint>

namespace vorth {

// Gold per acre, from the realm's own land; an acre paid in mana costs twice as much.
std::int32_t land_price(std::int32_t land);

// The most acres the realm may still buy this turn, or -1 when the game sets no limit. The
// counter of acres bought holds at most 32,767, so no limit is taken as more than it can count.
std::int64_t land_left_this_turn(std::int32_t max_land_per_turn, std::int16_t bought_this_turn);

// The counter after buying `acres` more: it stops at its largest value instead of wrapping.
std::int16_t land_bought_after(std::int16_t bought_this_turn, std::int64_t acres);

struct LandCost {
    std::int64_t gold = 0;
    std::int64_t mana = 0;
    // false when the order is negative or its mana price does not fit a 32-bit store
    bool valid = false;
};
LandCost land_cost(std::int32_t price, std::int64_t acres);

// Castle part `part` (1..22) at full hit points `hp_max`.
std::int64_t castle_build_cost(int part, std::int16_t hp_max);
// Gold per hit point mended, for castle part or gift `index`.
std::int64_t repair_cost_per_point(int index);
// The most hit points that can still be mended; never below 0, even for a store above its full.
std::int16_t repair_maximum(std::int16_t hp, std::int16_t hp_max);

}  // namespace vorth
