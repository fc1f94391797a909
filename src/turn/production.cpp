#include "turn/production.h"

#include <algorithm>

namespace vorth {

namespace {

constexpr Wide kPartnerBonus = 105;  // percent, for each partner

Ratio with_partners(Ratio r, int partners) {
    for (int i = 0; i < partners; ++i) r = r.times(kPartnerBonus, 100);
    return r;
}

}  // namespace

int treaty_partners(const PlayerRecord& p, int type, int slots) {
    if (type < 1 || type > kTreatyTypes) return 0;
    slots = std::clamp(slots, 0, kTreatySlotsStored);
    const auto& row = p.treaty_partner[static_cast<std::size_t>(type - 1)];
    return static_cast<int>(std::count_if(row.begin(), row.begin() + slots, [](std::int16_t n) { return n != kNone; }));
}

Ratio farm_factor(const PlayerRecord& p, int agricultural_partners) {
    return with_partners(percent_factor(p.land_value_rate).times(100 + Wide{p.farming_rate}, 100), agricultural_partners);
}

Troops home_troops(const PlayerRecord& p) {
    Troops t{};
    for (int k = 0; k < kUnitKinds; ++k) t[k] = p.units[k];
    return t;
}

Troops plus(const Troops& a, const std::array<std::int32_t, kUnitKinds>& b) {
    Troops t = a;
    for (int k = 0; k < kUnitKinds; ++k) t[k] += b[k];
    return t;
}

Ratio army_upkeep(const Troops& troops) {
    Wide twentieths = 0;
    for (int k = 0; k < kUnitKinds; ++k) twentieths += Wide{k + 1} * troops[k];
    return Ratio{twentieths, 20};
}

std::int64_t farmers_needed(const PlayerRecord& p, int agricultural_partners) {
    const Wide demand = army_upkeep(home_troops(p)).rounded() + round_div(p.people, 3);
    const Ratio f = farm_factor(p, agricultural_partners);
    // A factor of nothing or less: no number of farmers feeds anyone.
    if (f.num <= 0) return demand > 0 ? std::int64_t{INT32_MAX} : 1;
    return saturate<std::int64_t>(round_div(demand * f.den, f.num) + 1);
}

MiningSplit split_mining_output(std::int64_t p, std::int16_t gold_division, std::int16_t armour_division,
                                std::int16_t weapon_division) {
    // In hundredths of a unit: the divisions are whole percents, so every step is exact.
    const std::array<Wide, 3> q{gold_division, armour_division, weapon_division};
    std::array<Wide, 3> v{};
    for (int d = 0; d < 3; ++d) v[d] = (100 + q[d]) * p - 100 * (Wide{p} / 2);
    Wide pool = 0;
    for (int d = 0; d < 3; ++d)
        if (q[d] == 0) {
            pool += round_div(v[d], 100);
            v[d] = 0;
        }
    for (int d = 0; d < 3; ++d)
        if (v[d] != 0) v[d] += q[d] * pool;
    return MiningSplit{Ratio{v[0], 100}, Ratio{v[1], 100}, Ratio{v[2], 100}};
}

MiningSplit split_mining_output(std::int64_t p, const PlayerRecord& r) {
    return split_mining_output(p, r.gold_division, r.armour_division, r.weapon_division);
}

std::int64_t units_per_miner(const PlayerRecord& p) {
    return saturate<std::int64_t>(percent_factor(p.land_value_rate).times(100 + Wide{p.mining_rate}, 100).rounded());
}

MiningOutput mining_output(const PlayerRecord& p, std::int64_t miners, MiningTreaties treaties, bool besieged) {
    const std::int64_t units = saturate<std::int64_t>(Wide{units_per_miner(p)} * miners);
    const MiningSplit split = split_mining_output(units, p);
    MiningOutput out;
    out.gold = with_partners(split.gold, treaties.economic).times(1, 2).rounded();
    out.armour = with_partners(split.armour, treaties.arms).times(1, 2).rounded();
    out.weapons = with_partners(split.weapons, treaties.arms).times(1, 2).rounded();
    if (besieged) {
        out.gold /= 2;
        out.armour /= 2;
        out.weapons /= 2;
    }
    return out;
}

double miners_for_maintenance(const PlayerRecord& p, const Ratio& upkeep, int economic_partners, bool besieged) {
    Ratio g = with_partners(split_mining_output(units_per_miner(p), p).gold, economic_partners).times(1, 2);
    if (besieged) g = g.times(1, 2);
    const Wide per_miner = g.rounded();
    if (per_miner == 0) return upkeep.value();
    return upkeep.times(1, per_miner).value() + 2;
}

Ratio mana_per_preacher(const PlayerRecord& p, int mana_partners) {
    const Ratio m = percent_factor(p.preaching_rate).times(400 - Wide{p.support}, 100).plus(5);
    return with_partners(m, mana_partners);
}

Wide mana_output(const PlayerRecord& p, std::int64_t preachers, int mana_partners, bool night_shade) {
    Wide mana = mana_per_preacher(p, mana_partners).rounded() * preachers / 5;
    if (night_shade) mana -= mana / 2;
    return mana;
}

}  // namespace vorth
