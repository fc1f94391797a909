// Two nodes send assassins into one realm at the same moment: each kills 2 % of the people it
// finds, plus one, so the second works from what the first left and neither count is lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/player_store.h"
#include "covert/missions.h"
#include "covert/spy_mission.h"
#include "support/door_harness.h"
#include "support/game_fixture.h"
#include "support/realms.h"
#include "support/node_gate.h"

namespace vorth::test {
namespace {

constexpr int kTarget = 2;

[[noreturn]] void spying_node(const std::string& directory, int me, int ready, int go) {
    FixedClock clock(test_date());
    ScriptedLine line;
    for (char c : std::string("3\ryy")) line.input.push_back(std::string(1, c));
    GameDir dir(directory);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.player_number = me;
    v.player_held = hold_player(v, me);
    send_byte(ready);
    take_byte(go);
    spy_mission(v, *mission_for_key('8'));
    door.flush();
    std::ofstream(directory + "/seen" + std::to_string(me) + ".txt", std::ios::binary) << line.output;
    ::_exit(10);
}

TEST(CovertRace, TwoSlaughtersAtOnceEachKillFromWhatTheyFind) {
    VisitHarness h;
    for (int a = 0; a < 2; ++a) {
        PlayerRecord spy = living_realm("User " + std::to_string(a), "Spy" + std::to_string(a), "Land");
        spy.gold = 10'000;
        put_realm(h.visit, a, spy);
    }
    PlayerRecord target = living_realm("Tee", "Target", "Keep");
    target.people = 5'000;  // no covert defence: both spies get through
    put_realm(h.visit, kTarget, target);

    for (const int status : race_nodes({0, 1}, [&](int a, int ready, int go) { spying_node(h.dir.path(), a, ready, go); }))
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10) << status;
    int first = 0, second = 0;
    for (int a = 0; a < 2; ++a) {
        const std::string seen = strip_ansi_for_test(h.dir.read("seen" + std::to_string(a) + ".txt"));
        first += seen.find("101 people are slain!") != std::string::npos;
        second += seen.find("99 people are slain!") != std::string::npos;
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(get_realm(h.visit, kTarget).people, 4'800);
    const auto news = h.game_dir.read_lines(personal_news_file(kTarget)).value_or(std::vector<std::string>{});
    EXPECT_EQ(std::count(news.begin(), news.end(), "`0101 `9people are killed!"), 1);
    EXPECT_EQ(std::count(news.begin(), news.end(), "`099 `9people are killed!"), 1);
    for (int a = 0; a < 2; ++a) EXPECT_EQ(get_realm(h.visit, a).gold, 10'000 - 130);
}

}  // namespace
}  // namespace vorth::test
