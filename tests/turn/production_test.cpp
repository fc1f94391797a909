// What farmers, miners and preachers produce, in exact whole-number arithmetic.
#include "turn/production.h"

#include <gtest/gtest.h>

#include "turn/turn_fixture.h"

namespace vorth::test {
namespace {

TEST(Production, MiningOutputIsSplitByTheDivisions) {
    struct Case {
        std::int16_t gold, armour, weapons;
        std::int64_t p;
        double g, a, w;
    };
    const Case cases[] = {
        {40, 30, 30, 10, 9, 8, 8},
        {100, 0, 0, 10, 25, 0, 0},  // 15, 5, 5 with the pool of 10 all to gold
        {0, 0, 0, 10, 0, 0, 0},     // the pool finds no receiver
        {50, 50, 0, 10, 12.5, 12.5, 0},
        {40, 30, 30, 1, 1.4, 1.3, 1.3},
        {40, 30, 30, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const MiningSplit s = split_mining_output(c.p, c.gold, c.armour, c.weapons);
        EXPECT_DOUBLE_EQ(s.gold.value(), c.g) << c.gold << "/" << c.armour << "/" << c.weapons << " p " << c.p;
        EXPECT_DOUBLE_EQ(s.armour.value(), c.a) << c.gold << "/" << c.armour << "/" << c.weapons << " p " << c.p;
        EXPECT_DOUBLE_EQ(s.weapons.value(), c.w) << c.gold << "/" << c.armour << "/" << c.weapons << " p " << c.p;
    }
}

TEST(Production, HalvesRoundAwayFromZeroExactly) {
    PlayerRecord p = starting_realm();
    // 9 units of gold halve to 4.5, which is 5; a binary 1.4 × 10 − 5 could fall just short.
    EXPECT_EQ(mining_output(p, 10, {}, false).gold, 5);
    // Two Economic partners: 9 × 1.05 × 1.05 / 2 = 4.96125 -> 5; one: 9.45 / 2 = 4.725 -> 5.
    EXPECT_EQ(mining_output(p, 10, {2, 0}, false).gold, 5);
    // 25 farmers at a farming rate of 2 % grow exactly 25.5, which is 26.
    p.farming_rate = 2;
    EXPECT_EQ(farm_factor(p, 0).times(25).rounded(), 26);
    // Besieged: each output rounded first, then cut in half whole.
    EXPECT_EQ(mining_output(starting_realm(), 10, {}, true).gold, 2);
    EXPECT_EQ(mining_output(starting_realm(), 10, {}, true).armour, 2);
}

TEST(Production, TreatyPartnersAreCountedInTheSlotsInUse) {
    PlayerRecord p = starting_realm();
    p.treaty_partner[kAgriculturalTreaty - 1] = {3, kNone, 7, kNone, 9};
    EXPECT_EQ(treaty_partners(p, kAgriculturalTreaty, 5), 3);
    EXPECT_EQ(treaty_partners(p, kAgriculturalTreaty, 3), 2);
    EXPECT_EQ(treaty_partners(p, 0, 5), 0);
    EXPECT_EQ(treaty_partners(p, 11, 5), 0);
    // Three partners: 100 × 1.05³ = 115.7625 food.
    EXPECT_EQ(farm_factor(p, 3).times(100).rounded(), 116);
}

TEST(Production, FarmersNeededFeedThePeopleAndTheArmyAtHome) {
    PlayerRecord p = starting_realm();
    EXPECT_EQ(farmers_needed(p, 0), 134);
    p.units = {10, 10, 0, 0, 0};  // upkeep 0.5 + 1.0 = 1.5, rounded 2
    EXPECT_EQ(farmers_needed(p, 0), 136);
    p.farming_rate = 100;  // twice the food per farmer: round(135 / 2) + 1
    EXPECT_EQ(farmers_needed(p, 0), 69);
    p.farming_rate = -100;  // nothing grows at all
    EXPECT_EQ(farmers_needed(p, 0), INT32_MAX);
}

TEST(Production, MaintenanceNeedOfMiners) {
    PlayerRecord p = starting_realm();
    EXPECT_DOUBLE_EQ(miners_for_maintenance(p, army_upkeep({20, 0, 0, 0, 0}), 0, false), 3);  // 1 / 1 + 2
    // Besieged, one miner's gold rounds to nothing: the bare upkeep.
    EXPECT_DOUBLE_EQ(miners_for_maintenance(p, army_upkeep({30, 0, 0, 0, 0}), 0, true), 1.5);
}

TEST(Production, ManaPerPreacherRisesAsSupportFalls) {
    PlayerRecord p = starting_realm();
    EXPECT_EQ(mana_output(p, 10, 0, false), 16);  // round(8.25) × 10 div 5
    p.support = 0;
    EXPECT_EQ(mana_output(p, 10, 0, false), 18);  // 9
    p.support = 100;
    EXPECT_EQ(mana_output(p, 10, 0, false), 16);  // 8
    EXPECT_EQ(mana_output(p, 10, 0, true), 8);    // NightShade takes half
    p.support = 50;                               // 8.5 is exactly half way: 9
    EXPECT_EQ(mana_output(p, 5, 0, false), 9);
}

TEST(Production, HugeRealmsSaturateInsteadOfWrapping) {
    PlayerRecord p = starting_realm();
    p.mining_rate = 32767;
    p.land_value_rate = 32767;
    const MiningOutput out = mining_output(p, INT32_MAX, {5, 5}, false);
    EXPECT_GT(out.gold, INT32_MAX);
    EXPECT_GT(out.armour, 0);
    p.farming_rate = 32767;
    EXPECT_GT(farm_factor(p, 5).times(INT32_MAX).rounded(), INT32_MAX);
    EXPECT_GT(mana_output(p, INT32_MAX, 5, false), 0);
}

}  // namespace
}  // namespace vorth::test
