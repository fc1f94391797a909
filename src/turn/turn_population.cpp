#include "turn/turn_population.h"

#include <string>

#include "core/exact_arithmetic.h"
#include "core/number_text.h"
#include "core/text.h"
#include "core/visit.h"
#include "magic/enchantment_scan.h"
#include "military/siege_links.h"
#include "turn/production.h"

namespace vorth {

namespace {

std::string count_text(Wide n) { return long_commas(saturate<std::int32_t>(n)); }

std::int64_t draw(Visit& v, Wide range) { return v.random.below(saturate<std::int64_t>(range)); }

constexpr std::int16_t kFullSupport = 100;

}  // namespace

void natural_deaths_and_births(Visit& v, const TurnSpellFlags& flags) {
    PlayerRecord& p = v.player;
    if (p.people < 1) return;
    // One in a thousand may die and three in two thousand be born, each a draw up to that share.
    Wide deaths = draw(v, round_div(p.people, 1000));
    if (flags.sun_burn) {
        show_line(v, "`9Because of the `!Sun Burn Spell, `9death rate is doubled.");
        deaths *= 2;
    }
    if (flags.decay) {
        show_line(v, "`9Because of the `!Decay Spell, `9death rate is doubled.");
        deaths *= 2;
    }
    if (flags.rebirth) {
        show_line(v, "`9But your `!Rebirth Spell `9revives them!");
        deaths = 0;
    }
    if (flags.preservation) {
        show_line(v, "`9Because of your `!Preservation Spell`9, no person dies naturally this turn.");
        deaths = 0;
    }
    if (deaths > 0) {
        show_line(v, "`%" + count_text(deaths) + " `9people die of natural causes in total.");
        add_saturated(p.people, -deaths);
    }

    Wide births = p.people < 1 ? 0 : draw(v, round_div(Wide{3} * p.people, 2000));
    if (flags.flourish) {
        births += draw(v, round_div(p.people, 100)) + 1;
        show_line(v, "`9Because of the `!Flourish Spell`9, the birth rate increases!");
    }
    if (births > 0) {
        show_line(v, "`%" + count_text(births) + " `9people are born in total.");
        add_saturated(p.people, births);
    }
}

void religion_step(Visit& v, const TurnSpellFlags& flags) {
    PlayerRecord& p = v.player;
    const Troops home = home_troops(p);
    Wide soldiers = 0;
    for (auto n : home) soldiers += n;
    p.army_size = static_cast<double>(soldiers);

    const Wide everyone = Wide{p.people} + v.search_party.civilians;
    // support% of the land draws people in, a fifth of them drift away; a tenth of the difference moves.
    Wide change = round_div(Wide{p.support} * p.land - 20 * everyone, 100) / 10;
    change += treaty_partners(p, kPeaceTreaty, v.treaty_slots);

    if (Wide{3} * p.food < p.people) {
        change = change + change / 3 - p.food;
        show_line(v, "`@Your people are starving!");
        add_saturated(p.support, -6);
    }

    const std::int32_t before = p.people;
    if (flags.mass_infection) {
        change = 0;
    } else {
        add_saturated(p.people, change);
        if (Wide{before} + change < 0) change = -Wide{before > 0 ? before : 0};
    }
    // Spells may have taken the people below nothing earlier in the turn; nobody is left, no fewer.
    if (p.people < 0) p.people = 0;

    add_saturated(p.food, -(p.people / 3));
    if (p.food < 0) p.food = 0;

    if (flags.mass_infection) {
        show_line(v, "`9People neither leave, nor stay in your empire due to the quarantine from");
        show_line(v, "`9the `!Mass Infection Spell`9.");
        more_prompt(v);
    } else if (change > 0) {
        show_line(v, "`9You gain `0" + count_text(change) + "`9 people as they enter your religion.");
    } else if (change < 0) {
        show_line(v, "`9You lose `8" + count_text(-change) + "`9 people as they leave your religion");
    } else {
        show_line(v, "`9The population rate remains as before.");
    }
    if (change < 0 && v.random.one_to(2) == 2) add_saturated(p.support, -2);

    Wide at_siege = 0;
    if (auto joined = siege_joined_by_caller(v))
        for (auto n : joined->troops) at_siege += n;

    if (p.life < 0) p.life = 0;
    if (p.support < kFullSupport) ++p.support;
    if (p.support < 0) p.support = 0;
    if (p.support > kFullSupport) p.support = kFullSupport;

    show_line(v);
    show_line(v, "`7You have `%" + real_commas(static_cast<double>(soldiers + at_siege), 0) +
                     " `7soldiers in your country (or in siege).");
}

}  // namespace vorth
