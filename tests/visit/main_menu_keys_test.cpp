// The main menu's keys reach their screens, and the title screen's list works before login.
#include <gtest/gtest.h>

#include "core/game_day.h"
#include "support/game_fixture.h"
#include "support/realms.h"

namespace vorth::test {
namespace {

struct Caller : GameHarness {
    explicit Caller(bool prism = false) {
        game_under_way_today(*this);
        PlayerRecord me = living_realm("Ada Quill", "Zeus", "Olympus");
        me.visited_today = 1;
        me.turns_left = 4;
        me.gift_owned[24] = prism ? 1 : 0;
        put_realm(visit, 0, me);
        put_realm(visit, 1, living_realm("Bo Vine", "Hera", "Argos"));
    }
    std::size_t count(const std::string& text) const {
        const std::string all = strip_ansi_for_test(line.output);
        std::size_t n = 0;
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
};

TEST(MainMenuKeys, EachKeyOpensItsScreen) {
    struct Case {
        const char* keys;  // after entering the game
        const char* shows;
    };
    const Case cases[] = {
        {"3", "Stats for Zeus"},
        {"4", "Which rate do you wish to pump money/mana into?"},
        {"5", "Military Actions"},
        {"l", "Player Scores"},
        {"w", "Deity List"},
        {"s", "Erase yourself from this game?"},
        {"74", "Stats for Zeus"},  // the construction menu's own way to the statistics
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        Caller h;
        h.play(std::string("y xE  ") + c.keys);
        EXPECT_NE(strip_ansi_for_test(h.line.output).find(c.shows), std::string::npos);
    }
}

TEST(MainMenuKeys, ThePrismOnlyForItsHolder) {
    Caller without;
    without.play("y xE  u");
    EXPECT_EQ(without.count("Use people to make:"), 0u);
    EXPECT_EQ(without.count("turns remaining for today."), 2u);  // U redrew the menu

    Caller with(true);
    with.play("y xE  u");
    EXPECT_EQ(with.count("Use people to make:"), 1u);
}

TEST(MainMenuKeys, TheTitleScreenListsThePlayers) {
    Caller h;
    h.play("y xL");
    EXPECT_EQ(h.count("Player Scores"), 1u);
    EXPECT_EQ(h.count("Olympus"), 1u);
    EXPECT_EQ(h.count("Argos"), 1u);
}

}  // namespace
}  // namespace vorth::test
