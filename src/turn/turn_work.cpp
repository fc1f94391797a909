#include "turn/turn_work.h"

#include <cstdint>
#include <string>

#include "core/exact_arithmetic.h"
#include "core/input.h"
#include "core/number_text.h"
#include "core/text.h"
#include "core/visit.h"
#include "magic/enchantment_scan.h"
#include "military/siege_links.h"
#include "turn/production.h"

namespace vorth {

namespace {

enum class Job { None = 0, Farming = 1, Mining = 2, Preaching = 3 };

struct Plan {
    std::int32_t farmers = 0, miners = 0, preachers = 0;
    std::int64_t assigned = 0;
};

// What the turn knows of a siege against the realm.
struct SiegeState {
    bool besieged = false;
    bool close = false;
};

SiegeState siege_state(const Visit& v) {
    auto siege = siege_against_caller(v);
    return SiegeState{siege.has_value(), siege && siege_is_close(*siege)};
}

std::string count_text(Wide n) { return long_commas(saturate<std::int32_t>(n)); }

bool accepted(Visit& v) {
    show_text(v, "`9Accept?  (`!Y`9/`!n`9)");
    const bool yes = read_key(v, 'Y') == 'Y';
    show_line(v);
    return yes;
}

std::int32_t ask_workers(Visit& v, const char* job, Wide most) {
    const auto bound = saturate<std::int32_t>(most);
    show_text(v, std::string("`9How many of your people will ") + job + " [`!MAX: " + long_commas(bound) + "`9]: `%");
    return read_number(v, bound);
}

bool has_enchantment(const PlayerRecord& p, std::string_view name) {
    for (const auto& n : p.enchantment_name)
        if (n == name) return true;
    return false;
}

// The first slot that forbids farming decides; Paralization stops all work.
enum class FarmBan { None, Paralysed, Banned };

FarmBan farming_ban(Visit& v) {
    for (const std::string& name : v.player.enchantment_name) {
        if (name == "Paralization") {
            show_line(v);
            show_line(v, "`4Your people are `@Paralized`94.  They may not perform any actions until");
            show_line(v, "`4The spell is dispelled or it expires.");
            return FarmBan::Paralysed;
        }
        if (name == "NightShade") {
            show_line(v);
            show_line(v, "`4The `8NightShade `4prevents farming.  Your priests will work at");
            show_line(v, "half rate production.");
            return FarmBan::Banned;
        }
        if (name == "Siege" || name == "Siege II") {
            show_line(v);
            show_line(v, "`4Cannot farm due to `@Siege Spell`4!!");
            return FarmBan::Banned;
        }
        if (name == "Wither") {
            show_line(v);
            show_line(v, "`4There are no plants to harvest due to the `@Wither Spell`4!");
            show_line(v, "Farming cannot be performed.");
            return FarmBan::Banned;
        }
    }
    return FarmBan::None;
}

int partners(const Visit& v, int type) { return treaty_partners(v.player, type, v.treaty_slots); }

// Returns false when the realm is paralysed and nobody works at all.
bool plan_farming(Visit& v, Plan& plan) {
    const FarmBan ban = farming_ban(v);
    if (ban == FarmBan::Paralysed) return false;
    if (ban == FarmBan::Banned) return true;
    if (siege_state(v).close) {
        show_line(v);
        show_line(v, "`%You are unable to farm when a siege is taking place.");
        show_line(v, "`%Try the food market.");
        return true;
    }
    const PlayerRecord& p = v.player;
    do {
        show_line(v);
        const int agricultural = partners(v, kAgriculturalTreaty);
        show_line(v, "`9You need `!" + count_text(farmers_needed(p, agricultural)) + "`9 farmers to meet this turns demands.");
        plan.farmers = ask_workers(v, "farm", p.people);
        const Wide food = farm_factor(p, agricultural).times(plan.farmers).rounded();
        show_line(v, "`9This will produce `%" + count_text(food) + "`9 food units.");
        const Ratio upkeep = army_upkeep(home_troops(p));
        if (3 * food * upkeep.den < Wide{p.people} * upkeep.den + upkeep.num) {
            show_line(v, "`0** `9This will not feed your all of your people! `0**");
            show_line(v, "`9However, if you have a stockage of food this will not");
            show_line(v, "`9damage you any.  But, if you don't..");
        }
    } while (!accepted(v));
    return true;
}

void plan_mining(Visit& v, Plan& plan) {
    PlayerRecord& p = v.player;
    if (has_enchantment(p, "Siege II")) {
        show_line(v);
        show_line(v, "`4Cannot mine due to `@Siege Spell`4!!");
        return;
    }
    if (Wide{p.people} - plan.farmers <= 0) {
        show_line(v, "`%No one is mining.");
        return;
    }
    const SiegeState siege = siege_state(v);
    if (siege.close) {
        show_line(v);
        show_line(v, "`%* Mining production halved when you are engaged in a siege.");
    }
    do {
        show_line(v);
        Troops troops = home_troops(p);
        if (auto joined = siege_joined_by_caller(v)) troops = plus(troops, joined->troops);
        double soldiers = 0;
        for (auto n : troops) soldiers += static_cast<double>(n);
        p.army_size = soldiers;
        const MiningTreaties treaties{partners(v, kEconomicTreaty), partners(v, kArmsTreaty)};
        const double need = miners_for_maintenance(p, army_upkeep(troops), treaties.economic, siege.besieged);
        show_line(v, "`9You at least `!" + real_commas(need, 0) + " `9miners for maintenance.");
        plan.miners = ask_workers(v, "mine", Wide{p.people} - plan.farmers);
        const MiningOutput out = mining_output(p, plan.miners, treaties, siege.besieged);
        show_line(v, "`9This will produce: ");
        show_line(v, "`9Gold: `!" + count_text(out.gold));
        show_line(v, "`9Armour: `!" + count_text(out.armour));
        show_line(v, "`9Weapons: `!" + count_text(out.weapons));
    } while (!accepted(v));
}

void plan_preaching(Visit& v, Plan& plan, const TurnSpellFlags& flags) {
    const PlayerRecord& p = v.player;
    if (Wide{p.people} - plan.assigned <= 0) {
        show_line(v, "`%No one is preaching.");
        return;
    }
    do {
        show_line(v);
        plan.preachers = ask_workers(v, "preach", Wide{p.people} - plan.assigned);
        const Wide mana = mana_output(p, plan.preachers, partners(v, kManaTreaty), flags.night_shade);
        show_line(v, "`9This will produce `0" + count_text(mana) + " `9mana.");
    } while (!accepted(v));
}

void produce(Visit& v, const Plan& plan, const TurnSpellFlags& flags) {
    PlayerRecord& p = v.player;
    show_line(v);
    add_saturated(p.food, farm_factor(p, partners(v, kAgriculturalTreaty)).times(plan.farmers).rounded());
    if (p.food < 0) p.food = 0;
    const MiningOutput out = mining_output(p, plan.miners, {partners(v, kEconomicTreaty), partners(v, kArmsTreaty)},
                                           siege_state(v).besieged);
    add_saturated(p.extra_armour, out.armour);
    add_saturated(p.extra_weapons, out.weapons);
    add_saturated(p.gold, out.gold);
    add_saturated(p.mana, mana_output(p, plan.preachers, partners(v, kManaTreaty), flags.night_shade));
}

}  // namespace

void work_and_production(Visit& v, const TurnSpellFlags& flags) {
    PlayerRecord& p = v.player;
    Plan plan;
    for (;;) {
        plan = Plan{};
        Job forbidden = Job::None;
        if (flags.addiction) {
            forbidden = static_cast<Job>(v.random.one_to(3));
            static constexpr const char* kJobs[] = {"", "farm", "mine", "preach"};
            show_line(v, std::string("`9Because of the `!Addiction Spell`9, you are unable to `!") +
                             kJobs[static_cast<int>(forbidden)] + ".");
        }
        bool working = true;
        if (forbidden != Job::Farming) {
            if (p.people <= 0) return;
            show_line(v);
            show_line(v, "`@Assign workers to professions for the day");
            show_line(v, "`9You have `!" + long_commas(p.people) + " `9people.");
            working = plan_farming(v, plan);
            plan.assigned = plan.farmers;
        }
        if (working) {
            if (forbidden != Job::Mining) plan_mining(v, plan);
            plan.assigned += plan.miners;
            if (forbidden != Job::Preaching) plan_preaching(v, plan, flags);
            plan.assigned += plan.preachers;
        }
        if (plan.assigned < p.people) {
            show_line(v);
            show_line(v, "`%*`4WARNING`%*");
            show_line(v, "`9You have people who are not working!  It would be wise to");
            show_line(v, "`9employ them!");
        }
        show_line(v);
        show_text(v, "`0Are you satisfied with your configuration?  (`5Y`0/`5n`0)");
        const bool satisfied = read_choice(v, "NY") == 'Y';
        show_line(v);
        if (satisfied) break;
    }
    produce(v, plan, flags);
}

}  // namespace vorth
