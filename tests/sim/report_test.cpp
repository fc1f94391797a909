// The balance report and chart of a season, from facts small enough to work out by hand.
#include <gtest/gtest.h>

#include "sim/report.h"

namespace vorth::sim {
namespace {

SeasonFacts small_season() {
    SeasonFacts f;
    f.seed = 9;
    f.days = 2;
    f.callers = 3;
    f.realms = {{"builder", "Earth", 300, 40, 10, 20}, {"mage", "Moon", 100, 20, 0, 10}, {"builder", "Fire", 0, 25, 5, 5}};
    f.power_by_day = {{"builder", {10, 50, 150}}, {"mage", {10, 40, 100}}};
    f.battles_won_by_deity = {{"Earth", 3}, {"Moon", 1}};
    ActionStats advance;
    advance.uses = 4;
    advance.own.v[kLand] = 8;
    advance.target.v[kLand] = -6;
    f.actions = {{"siege: launch attack / advance", advance}};
    f.first_fall = 2;
    f.visits = 9;
    return f;
}

TEST(SeasonReport, SharesMeansAndActionsAreWhatTheFactsGive) {
    const std::string text = balance_report(small_season());
    for (const char* expected : {
             "3 realms standing of 3 callers",
             "builder        2  75.0%         150",  // (300 + 0) / 2 a realm, 300 of 400 in all
             "mage           1  25.0%         100",
             "Richest strategy: builder (150 power a realm); poorest: mage (100).",
             "Earth 75.0% Moon 25.0% Fire 0.0%",
             "The first realm fell on day 2.",
             "land +2.0 / land -1.5",  // per use: 8 and -6 over 4
             "Battles won by deity: Earth 3 Moon 1",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        EXPECT_LE(end - at, 100u) << text.substr(at, end - at);
    }
}

TEST(SeasonReport, TheChartDrawsEachStrategysDaysAndEachDeitysWins) {
    const std::string svg = season_chart(small_season());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // One line a strategy with a point a day, the most power (150) at the top of the plot (y 40)
    // and none at its foot (y 330).
    std::size_t lines = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1)) {
        ++lines;
        const std::size_t from = svg.find("points=\"", at) + 8;
        const std::string points = svg.substr(from, svg.find('"', from) - from);
        EXPECT_EQ(std::count(points.begin(), points.end(), ','), 3) << points;
    }
    EXPECT_EQ(lines, 2u);
    EXPECT_NE(svg.find("points=\"70.0,310.7 355.0,233.3 640.0,40.0\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(">Earth</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Moon</text>"), std::string::npos);
    EXPECT_EQ(svg, season_chart(small_season()));
}

}  // namespace
}  // namespace vorth::sim
