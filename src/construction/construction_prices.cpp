#include "construction/construction_prices.h"

#include <algorithm>
#include <limits>

#include "core/exact_arithmetic.h"

namespace vorth {

std::int32_t land_price(std::int32_t land) {
    const std::int64_t half = std::max<std::int64_t>(land / 2, 20);
    return saturate<std::int32_t>(half + half / 2);
}

std::int64_t land_left_this_turn(std::int32_t max_land_per_turn, std::int16_t bought_this_turn) {
    if (max_land_per_turn == 0) return -1;
    const std::int64_t limit = std::min<std::int64_t>(max_land_per_turn, std::numeric_limits<std::int16_t>::max());
    const std::int64_t bought = std::max<std::int64_t>(bought_this_turn, 0);
    return std::max<std::int64_t>(limit - bought, 0);
}

std::int16_t land_bought_after(std::int16_t bought_this_turn, std::int64_t acres) {
    return saturate<std::int16_t>(std::max<std::int64_t>(bought_this_turn, 0) + std::max<std::int64_t>(acres, 0));
}

LandCost land_cost(std::int32_t price, std::int64_t acres) {
    LandCost cost;
    if (acres < 0 || price < 0) return cost;
    // Both factors are below 2^31, so even twice their product fits 64 bits.
    cost.gold = std::int64_t{price} * acres;
    cost.mana = 2 * cost.gold;
    cost.valid = cost.mana <= std::numeric_limits<std::int32_t>::max();
    return cost;
}

std::int64_t castle_build_cost(int part, std::int16_t hp_max) {
    return repair_cost_per_point(part) * std::max<std::int16_t>(hp_max, 0);
}

std::int64_t repair_cost_per_point(int index) { return std::int64_t{std::max(index, 0)} * 10; }

std::int16_t repair_maximum(std::int16_t hp, std::int16_t hp_max) {
    return saturate<std::int16_t>(std::max<std::int64_t>(std::int64_t{hp_max} - hp, 0));
}

}  // namespace vorth
