// The arithmetic of land and mending, at the edges where 16- and 32-bit stores would wrap.
#include "construction/construction_prices.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorth {
namespace {

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

TEST(LandPrice, HalfTheLandPlusHalfAgainNeverBelowThirty) {
    const struct {
        std::int32_t land, price;
    } cases[] = {{0, 30}, {10, 30}, {41, 30}, {42, 31}, {100, 75}, {1000, 750}, {-500, 30},
                 {kMax32, 1610612734}};
    for (auto c : cases) EXPECT_EQ(land_price(c.land), c.price) << c.land;
}

TEST(LandLimit, WhatIsLeftThisTurnNeverGoesNegativeNorPastTheCounter) {
    const struct {
        const char* what;
        std::int32_t limit;
        std::int16_t bought;
        std::int64_t left;
    } cases[] = {
        {"no limit", 0, 1200, -1},
        {"part used", 1500, 1200, 300},
        {"used up", 1500, 1500, 0},
        {"limit lowered below what was bought", 1000, 1200, 0},
        {"a negative counter counts as nothing bought", 1500, -7, 1500},
        {"a nonsense negative limit allows nothing", -5, 0, 0},
        // The counter cannot count past 32,767, so a larger limit could never be enforced.
        {"a limit past what the counter holds", 100000, 0, 32767},
        {"that limit once the counter is full", 100000, 32767, 0},
    };
    for (auto c : cases) EXPECT_EQ(land_left_this_turn(c.limit, c.bought), c.left) << c.what;
}

TEST(LandLimit, TheCounterStopsAtItsLargestValue) {
    EXPECT_EQ(land_bought_after(1200, 300), 1500);
    EXPECT_EQ(land_bought_after(1200, 65536 + 300), 32767);  // not 1500 again
    EXPECT_EQ(land_bought_after(32767, 1), 32767);
    EXPECT_EQ(land_bought_after(-3, 10), 10);
}

TEST(LandCost, AnOrderWhoseManaPriceWouldNotFitIsInvalid) {
    // 30 gold an acre: 35,791,394 acres cost 2,147,483,640 mana, one more acre does not fit.
    LandCost fits = land_cost(30, 35791394);
    EXPECT_TRUE(fits.valid);
    EXPECT_EQ(fits.gold, 1073741820);
    EXPECT_EQ(fits.mana, 2147483640);
    EXPECT_FALSE(land_cost(30, 35791395).valid);
    EXPECT_FALSE(land_cost(1610612734, kMax32).valid);  // the largest of both, without overflow
    EXPECT_FALSE(land_cost(30, -1).valid);
}

TEST(CastlePrices, BuildingAndMendingGoByPlace) {
    EXPECT_EQ(castle_build_cost(1, 50), 500);
    EXPECT_EQ(castle_build_cost(22, 32767), 7208740);
    EXPECT_EQ(castle_build_cost(5, -10), 0);  // a broken table never pays the caller
    EXPECT_EQ(repair_cost_per_point(12), 120);
}

TEST(CastlePrices, TheMendingMaximumIsNeverNegative) {
    EXPECT_EQ(repair_maximum(60, 70), 10);
    EXPECT_EQ(repair_maximum(70, 70), 0);
    EXPECT_EQ(repair_maximum(90, 70), 0);
    EXPECT_EQ(repair_maximum(-32768, 32767), 32767);
}

}  // namespace
}  // namespace vorth
