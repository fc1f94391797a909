// Deaths, births and the religion's pull on the people.
#include "turn/turn_population.h"

#include <gtest/gtest.h>

#include "magic/enchantment_scan.h"
#include "turn/turn_fixture.h"

namespace vorth::test {
namespace {

TEST(NaturalDeaths, SpellsMultiplyOrCancelTheDeaths) {
    struct Case {
        const char* name;
        TurnSpellFlags flags;
        std::int32_t deaths;
    };
    TurnSpellFlags sun, decay, both, kept, revived;
    sun.sun_burn = true;
    decay.decay = true;
    both.sun_burn = both.decay = true;
    kept = both;
    kept.preservation = true;
    revived = both;
    revived.rebirth = true;
    const Case cases[] = {
        {"none", {}, 3}, {"Sun Burn", sun, 6}, {"Decay", decay, 6},
        {"both", both, 12}, {"Preservation", kept, 0}, {"Rebirth", revived, 0},
    };
    for (const Case& c : cases) {
        PlayerRecord realm = starting_realm();
        realm.people = 10'000;
        TurnHarness h(realm);
        h.visit.random.script({3, 0});  // 3 of at most 9 die; nobody is born
        natural_deaths_and_births(h.visit, c.flags);
        EXPECT_EQ(h.visit.player.people, 10'000 - c.deaths) << c.name;
        // Deaths drawn from round(10,000 × 0.001), births from round(people × 0.0015) after them.
        const std::int64_t births_range = (3 * (10'000 - c.deaths) + 1000) / 2000;
        EXPECT_EQ(h.visit.random.ranges_asked(), (std::vector<std::int64_t>{10, births_range})) << c.name;
        EXPECT_EQ(h.shown(std::to_string(c.deaths) + " `9people die of natural causes in total."), c.deaths > 0) << c.name;
    }
}

TEST(NaturalDeaths, RangesFollowTheSizeOfTheRealm) {
    // 400: no deaths possible (round(0.4) = 0); 1,000: 0..0; 2,000: 0..1; 500 is a half: 0..0.
    const std::pair<std::int32_t, std::int64_t> cases[] = {{400, 0}, {1000, 1}, {2000, 2}, {500, 1}, {1499, 1}, {1500, 2}};
    for (auto [people, range] : cases) {
        PlayerRecord realm = starting_realm();
        realm.people = people;
        TurnHarness h(realm);
        h.visit.random.script({});
        natural_deaths_and_births(h.visit, {});
        EXPECT_EQ(h.visit.random.ranges_asked().at(0), range) << people;
    }
}

TEST(NaturalDeaths, FlourishAddsBirthsAndNoPeopleMeansNoDraws) {
    PlayerRecord realm = starting_realm();
    realm.people = 2000;
    TurnHarness h(realm);
    TurnSpellFlags flags;
    flags.flourish = true;
    h.visit.random.script({0, 2, 5});
    natural_deaths_and_births(h.visit, flags);
    EXPECT_EQ(h.visit.random.ranges_asked(), (std::vector<std::int64_t>{2, 3, 20}));
    EXPECT_EQ(h.visit.player.people, 2008);  // 2 born, and 5 + 1 of the Flourish
    EXPECT_TRUE(h.shown("`%8 `9people are born in total."));

    realm.people = 0;
    TurnHarness empty(realm);
    empty.visit.random.script({});
    natural_deaths_and_births(empty.visit, flags);
    EXPECT_TRUE(empty.visit.random.ranges_asked().empty());
    EXPECT_EQ(empty.text().find("Flourish"), std::string::npos);
}

struct ReligionCase {
    const char* name;
    std::int16_t support;
    std::int32_t land, people, food;
    std::int64_t coin;  // the draw that decides whether leavers cost support
    std::int32_t people_after, food_after;
    std::int16_t support_after;
    const char* line;
};

TEST(Religion, PeopleFollowSupportLandAndHunger) {
    const ReligionCase cases[] = {
        {"leaving", 75, 100, 1000, 2000, 1, 988, 2000 - 329, 74, "`9You lose `812`9 people as they leave your religion"},
        {"leaving, no support lost", 75, 100, 1000, 2000, 0, 988, 2000 - 329, 76, nullptr},
        {"joining", 100, 300, 1000, 2000, 0, 1010, 2000 - 336, 100, "`9You gain `010`9 people as they enter your religion."},
        // change -12, starving: -12 + (-4) - 300 = -316; support 75 - 6 - 2 + 1
        {"starving", 75, 100, 1000, 300, 1, 684, 72, 68, "`9You lose `8316`9 people as they leave your religion"},
        {"steady", 50, 200, 500, 500, 0, 500, 334, 51, "`9The population rate remains as before."},
    };
    for (const ReligionCase& c : cases) {
        PlayerRecord realm = starting_realm();
        realm.support = c.support;
        realm.land = c.land;
        realm.people = c.people;
        realm.food = c.food;
        TurnHarness h(realm);
        h.visit.random.script({c.coin});
        religion_step(h.visit, {});
        EXPECT_EQ(h.visit.player.people, c.people_after) << c.name;
        EXPECT_EQ(h.visit.player.food, c.food_after) << c.name;
        EXPECT_EQ(h.visit.player.support, c.support_after) << c.name;
        if (c.line) {
            EXPECT_TRUE(h.shown(c.line)) << c.name << "\n" << h.text();
        }
        EXPECT_EQ(h.shown("`@Your people are starving!"), c.food * 3 < c.people) << c.name;
    }
}

TEST(Religion, ALossOfMoreThanEveryoneEmptiesTheRealm) {
    PlayerRecord realm = starting_realm();
    realm.support = 0;
    realm.land = 1;
    realm.people = 100;
    realm.food = 100;
    TurnHarness h(realm);
    h.visit.search_party.civilians = 10'000;  // round(0 - 2,020) div 10 = -202
    h.visit.random.script({0});
    religion_step(h.visit, {});
    EXPECT_EQ(h.visit.player.people, 0);
    EXPECT_TRUE(h.shown("`9You lose `8100`9 people as they leave your religion"));
    EXPECT_EQ(h.visit.player.food, 100);
}

TEST(Religion, PeaceTreatiesAndTheExpeditionCount) {
    PlayerRecord realm = starting_realm();
    realm.support = 100;
    realm.land = 300;
    realm.people = 1000;
    realm.treaty_partner[0] = {4, 5, kNone, kNone, kNone};
    TurnHarness h(realm);
    h.visit.search_party.civilians = 500;  // the party away counts against the land: 300 - 300 = 0
    religion_step(h.visit, {});
    EXPECT_EQ(h.visit.player.people, 1002);  // only the two Peace partners
}

TEST(Religion, MassInfectionHoldsThePeopleButNeverBelowNothing) {
    TurnSpellFlags flags;
    flags.mass_infection = true;
    for (std::int32_t people : {1000, -7}) {
        PlayerRecord realm = starting_realm();
        realm.people = people;
        realm.food = 900;
        TurnHarness h(realm);
        h.keys(" ");
        religion_step(h.visit, flags);
        EXPECT_EQ(h.visit.player.people, people > 0 ? people : 0);
        EXPECT_EQ(h.visit.player.food, people > 0 ? 900 - 333 : 900);
        EXPECT_TRUE(h.shown("`9the `!Mass Infection Spell`9."));
        EXPECT_TRUE(h.shown("MORE"));
    }
}

}  // namespace
}  // namespace vorth::test
