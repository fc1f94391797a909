// What a caller without ANSI sees of a screen drawn in columns: a plain terminal only goes down,
// so each row must arrive whole, on one line, in the order the rows are read.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/game_day.h"
#include "support/game_fixture.h"
#include "support/realms.h"

namespace vorth::test {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\f') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PlainCaller, EveryRoundOfABattleShowsEachRowWholeWithinOneScreen) {
    for (bool attacker_wins : {true, false}) {
        SCOPED_TRACE(attacker_wins);
        GameHarness h;
        game_under_way_today(h);
        PlayerRecord me = living_realm("Ada Quill", "Zeus", "Olympus");
        me.visited_today = 1;
        me.protection_counter = 5;
        me.units = {attacker_wins ? 400 : 100, 30, 0, 0, 0};
        put_realm(h.visit, 0, me);
        PlayerRecord foe = living_realm("Bo Vine", "Hera", "Argos");
        foe.units = {200, 0, 20, 0, 0};
        put_realm(h.visit, 1, foe);
        h.visit.battle_pace_ms = 0;
        h.line.polls_see_no_keys = true;
        h.play("n xE  " "51" "2\ry" + std::string(8, ' ') + "q");
        ASSERT_EQ(h.line.output.find('\x1b'), std::string::npos);

        const auto lines = lines_of(h.line.output);
        int rounds = 0;
        std::size_t last_infantry = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            // A count never stands on a line without the row it counts.
            const std::size_t slash = l.find(" / ");
            if (slash != std::string::npos && slash > 0 && std::isdigit(static_cast<unsigned char>(l[slash - 1]))) {
                EXPECT_TRUE(has(l, "Infantry:") || has(l, "Calvary:") || has(l, "Bowmen:") || has(l, "Demi-Gods:") ||
                            has(l, "Siege Machines:"))
                    << "line " << i << ": [" << l << "]";
            }
            if (!has(l, "Infantry:")) continue;
            // Both columns of a row on its one line.
            EXPECT_NE(l.find("Infantry:", l.find("Infantry:") + 1), std::string::npos) << "[" << l << "]";
            // A round's rows and totals follow each other closely enough to be read on one screen.
            if (rounds++ > 0) {
                EXPECT_LE(i - last_infantry, 23u) << "line " << i;
            }
            last_infantry = i;
        }
        EXPECT_GE(rounds, 2);
        EXPECT_TRUE(has(h.line.output, attacker_wins ? "You capture" : "Your attack was unsuccessful"));
    }
}

}  // namespace
}  // namespace vorth::test
