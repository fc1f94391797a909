// Two besiegers of one siege play at the same moment on two nodes: reinforcements arrive once and
// every countdown falls once per turn; the last two breaking off end the siege exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "core/player_store.h"
#include "core/siege_store.h"
#include "military/siege_menu.h"
#include "support/door_harness.h"
#include "support/game_fixture.h"
#include "support/realms.h"
#include "support/node_gate.h"

namespace vorth::test {
namespace {

constexpr int kBesieged = 1;
constexpr int kAttackers[2] = {0, 2};

[[noreturn]] void besieger_node(const std::string& directory, int me, const std::string& keys, int ready, int go,
                                const std::function<void(Visit&)>& play) {
    FixedClock clock(test_date());
    ScriptedLine line;
    for (char c : keys) line.input.push_back(std::string(1, c));
    GameDir dir(directory);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.player_number = me;
    v.player_held = hold_player(v, me);
    send_byte(ready);
    take_byte(go);
    try {
        play(v);
        door.flush();
    } catch (const VisitEnded&) {
    }
    std::ofstream(directory + "/seen" + std::to_string(me) + ".txt", std::ios::binary) << line.output;
    ::_exit(10);
}

// Both attackers' nodes run `play` at once; returns what each one's caller saw.
std::vector<std::string> race(VisitHarness& h, const std::string& keys, const std::function<void(Visit&)>& play) {
    const std::vector<int> attackers(std::begin(kAttackers), std::end(kAttackers));
    for (const int status : race_nodes(attackers, [&](int a, int ready, int go) { besieger_node(h.dir.path(), a, keys, ready, go, play); }))
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10) << status;
    std::vector<std::string> seen;
    for (int a : kAttackers) seen.push_back(strip_ansi_for_test(h.dir.read("seen" + std::to_string(a) + ".txt")));
    return seen;
}

void lay_siege(VisitHarness& h, const SiegeRecord& s) {
    for (int a : kAttackers) {
        PlayerRecord p = living_realm("User " + std::to_string(a), "Ares" + std::to_string(a), "Land");
        p.siege_index = 0;
        put_realm(h.visit, a, p);
    }
    PlayerRecord b = living_realm("Bo", "Hera", "Argos");
    b.besieged_by = 0;
    b.support = 50;
    put_realm(h.visit, kBesieged, b);
    write_siege(h.visit, s, 0);
}

SiegeRecord two_besiegers() {
    SiegeRecord s = free_siege();
    s.defender = kBesieged;
    s.participant[0] = 0;
    s.participant[1] = 2;
    s.distance = 20;
    return s;
}

TEST(SiegeRace, ReinforcementsArriveOnceWhenTwoTurnsStartTogether) {
    VisitHarness h;
    SiegeRecord s = two_besiegers();
    s.reinforcements[0] = {0, 0, 25, 0, 0};
    s.reinforcement_countdown = {0, 5, -1, -1, -1};
    lay_siege(h, s);
    const auto seen = race(h, "  ", [](Visit& v) { siege_turn_start(v, 0); });
    int arrivals = 0;
    for (const auto& screen : seen) arrivals += screen.find("Reinforcements arrive at the siege.") != std::string::npos;
    EXPECT_EQ(arrivals, 1);
    const SiegeRecord after = *read_siege(h.visit, 0);
    EXPECT_EQ(after.siege_units[0][2], 25);
    EXPECT_EQ(after.reinforcements[0][2], 0);
    EXPECT_EQ(after.reinforcement_countdown[0], -1);
    EXPECT_EQ(after.reinforcement_countdown[1], 3);
}

TEST(SiegeRace, TheLastTwoBreakingOffTogetherEndTheSiegeOnce) {
    VisitHarness h;
    SiegeRecord s = two_besiegers();
    s.siege_units[0] = {10, 0, 0, 0, 0};
    s.reinforcements[0] = {0, 4, 0, 0, 0};
    s.reinforcement_countdown[0] = 3;
    s.siege_units[1] = {0, 0, 7, 0, 0};
    lay_siege(h, s);
    race(h, "2y", [](Visit& v) { attacker_siege_menu(v, 0); });
    EXPECT_EQ(read_siege(h.visit, 0)->defender, -1);
    const PlayerRecord a = get_realm(h.visit, 0), c = get_realm(h.visit, 2), b = get_realm(h.visit, kBesieged);
    EXPECT_EQ(a.units[0], 10);
    EXPECT_EQ(a.units[1], 4);
    EXPECT_EQ(c.units[2], 7);
    EXPECT_EQ(a.siege_index, -1);
    EXPECT_EQ(c.siege_index, -1);
    EXPECT_EQ(b.besieged_by, -1);
    EXPECT_EQ(b.support, 55);
    const auto news = h.game_dir.read_lines(personal_news_file(kBesieged)).value_or(std::vector<std::string>{});
    EXPECT_EQ(std::count(news.begin(), news.end(),
                         "`%The Siege is over!  Your whole empire sighs in relief as the last handful"),
              1);
}

}  // namespace
}  // namespace vorth::test
