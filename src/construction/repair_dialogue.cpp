#include "construction/repair_dialogue.h"

#include "construction/construction_prices.h"
#include "core/input.h"
#include "core/number_text.h"
#include "core/exact_arithmetic.h"
#include "core/text.h"
#include "core/visit.h"

namespace vorth {

void repair_dialogue(Visit& v, int index, std::int16_t& hp, std::int16_t hp_max, std::string_view repaired) {
    const std::int64_t per_point = repair_cost_per_point(index);
    const std::int16_t most = repair_maximum(hp, hp_max);
    show_line(v);
    show_line(v, "`8It will cost `7" + long_commas(saturate<std::int32_t>(per_point)) + " `8gold/dmg point to repair.");
    show_line(v, "`8You have `7" + long_commas(v.player.gold) + "`8 gold.");
    show_text(v, "`8How many points do you wish to repair? [Max: `7" + int_commas(most) + "`8]: ");
    // Unbounded, so that a number past the maximum is answered as invalid rather than quietly
    // turned into the maximum, which the caller might not be able to pay for.
    const std::int32_t points = read_number(v, -1);
    if (points == 0) return;
    if (points < 0 || points > most) {
        show_line(v, "`%Invalid Value.");
    } else if (per_point * points > v.player.gold) {
        show_line(v, "`%You do not have enough gold to pay for this!");
    } else {
        v.player.gold = saturate<std::int32_t>(v.player.gold - per_point * points);
        hp = saturate<std::int16_t>(std::int64_t{hp} + points);
        show_line(v, repaired);
    }
    more_prompt(v);
}

}  // namespace vorth
