// Buying land: the prices shown, the per-turn limit, and the refusals that leave the realm alone.
#include "construction/land_purchase.h"

#include <gtest/gtest.h>

#include "construction_fixture.h"
#include "core/game_day.h"

namespace vorth::test {
namespace {

struct Buyer : ConstructionVisit {
    Buyer() {
        visit.settings.max_land_per_turn = 1500;
        visit.player.land = 42;
        visit.player.gold = 50000;
        visit.player.mana = 1000;
        visit.player.land_bought_this_turn = 1200;
    }
    bool buy(const std::string& keys) { return run(keys, buy_land); }
};

TEST(BuyLand, ARealmNearItsLimitIsToldThePriceAndWhatIsLeftAndPaysOnDisk) {
    GameHarness h;
    game_under_way_today(h);
    PlayerRecord me = living_realm("Ada Quill", "Zeus", "Olympus");
    me.visited_today = 1;
    me.land = 42;
    me.gold = 50000;
    me.land_bought_this_turn = 1200;
    put_realm(h.visit, 0, me);
    // Into construction, buy 301 (refused), then 300 for gold, back out and quit the game.
    VisitEnd end = h.play("y xE  73301\r 3300\rg qqy");
    EXPECT_FALSE(end.fatal) << *end.fatal;
    const std::string text = strip_ansi_for_test(h.line.output);
    EXPECT_NE(text.find("Each acre of land costs 31 in gold."), std::string::npos);
    EXPECT_NE(text.find("Each acre of land costs 62 in mana."), std::string::npos);
    EXPECT_NE(text.find("NOTE:  You can buy up to 300 land per turn."), std::string::npos);
    EXPECT_NE(text.find("This would exceed your maximum buying limit for this turn."), std::string::npos);
    EXPECT_NE(text.find("The most land you can buy is 300."), std::string::npos);
    EXPECT_NE(text.find("This will cost 9,300 gold or 18,600 mana."), std::string::npos);
    EXPECT_NE(text.find("You gain 300 land."), std::string::npos);
    PlayerRecord saved = get_realm(h.visit, 0);
    EXPECT_EQ(saved.land, 342);
    EXPECT_EQ(saved.gold, 40700);
    EXPECT_EQ(saved.land_bought_this_turn, 1500);
}

TEST(BuyLand, WhatTheCallerCanAffordIsShownForBothStores) {
    Buyer h;
    h.buy("0");
    EXPECT_TRUE(h.said("You can afford 1,612 land if using gold."));  // 50,000 div 31
    EXPECT_TRUE(h.said("You can afford 16 land if using mana."));     // 500 div 31
}

TEST(BuyLand, RefusalsChangeNothing) {
    const struct {
        const char* what;
        const char* keys;
        const char* message;  // nullptr: nothing but a quiet return
    } cases[] = {
        {"more than the turn allows", "301\r", "The most land you can buy is 300."},
        // 1,200 + 65,836 is 1,500 again in 16 bits: the limit must see the whole order.
        {"an order that would wrap the counter", "65836\r", "The most land you can buy is 300."},
        {"a mana price past 32 bits", "2000000000\r", "Invalid."},
        {"mana short though the gold would do", "100\rm", "You do not have enough mana to create this land."},
        {"Enter at the payment prompt", "100\r\r", nullptr},
        {"quit at the payment prompt", "100\rq", nullptr},
        {"nothing bought", "0", nullptr},
    };
    for (const auto& c : cases) {
        Buyer h;
        h.buy(c.keys);
        if (c.message) {
            EXPECT_TRUE(h.said(c.message)) << c.what << "\n" << h.text();
        }
        EXPECT_EQ(h.visit.player.land, 42) << c.what;
        EXPECT_EQ(h.visit.player.gold, 50000) << c.what;
        EXPECT_EQ(h.visit.player.mana, 1000) << c.what;
        EXPECT_EQ(h.visit.player.land_bought_this_turn, 1200) << c.what;
    }
}

TEST(BuyLand, GoldShortIsRefused) {
    Buyer h;
    h.visit.player.gold = 3099;
    h.buy("100\rg");
    EXPECT_TRUE(h.said("You do not have enough money to buy this land."));
    EXPECT_EQ(h.visit.player.land, 42);
    EXPECT_EQ(h.visit.player.gold, 3099);
}

TEST(BuyLand, PayingInManaCostsTwiceTheGoldPrice) {
    Buyer h;
    h.visit.player.mana = 10000;
    h.buy("100\rm");
    EXPECT_EQ(h.visit.player.land, 142);
    EXPECT_EQ(h.visit.player.mana, 10000 - 6200);
    EXPECT_EQ(h.visit.player.gold, 50000);
    EXPECT_EQ(h.visit.player.land_bought_this_turn, 1300);
}

TEST(BuyLand, WithoutALimitThereIsNoNoteAndTheCounterStopsAtItsTop) {
    Buyer h;
    h.visit.settings.max_land_per_turn = 0;
    h.visit.player.gold = 2000000000;
    h.buy("40000\rg");
    EXPECT_FALSE(h.said("NOTE:"));
    EXPECT_EQ(h.visit.player.land, 40042);
    EXPECT_EQ(h.visit.player.gold, 2000000000 - 40000 * 31);
    EXPECT_EQ(h.visit.player.land_bought_this_turn, 32767);
}

TEST(BuyLand, ALimitLargerThanTheCounterIsHeldAtWhatItCanCount) {
    Buyer h;
    h.visit.settings.max_land_per_turn = 100000;
    h.visit.player.land_bought_this_turn = 32000;
    h.visit.player.gold = 2000000000;
    h.buy("767\rg ");
    EXPECT_TRUE(h.said("NOTE:  You can buy up to 767 land per turn."));
    EXPECT_EQ(h.visit.player.land_bought_this_turn, 32767);
    h.line.output.clear();
    EXPECT_TRUE(h.buy("1\r "));
    EXPECT_TRUE(h.said("The most land you can buy is 0."));
    EXPECT_EQ(h.visit.player.land, 42 + 767);
}

}  // namespace
}  // namespace vorth::test
