#pragma once
// Mending a damaged castle part or gift: the caller names the hit points to restore and pays
// for each at the item's own rate.
#include <cstdint>
#include <string_view>

namespace vorth {

struct Visit;

// Item `index` (its number on the lists, which fixes the price) with hit points `hp` of
// `hp_max`. Ends with the MORE prompt unless the caller mends nothing.
void repair_dialogue(Visit& v, int index, std::int16_t& hp, std::int16_t hp_max, std::string_view repaired);

}  // namespace vorth
