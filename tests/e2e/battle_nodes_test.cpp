// Two nodes attacking one realm at once while its own node plays on: a wall of fire burns one
// attacker only, and both battles' losses and spoils land beside the defender's own change.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/player_store.h"
#include "military/field_battle.h"
#include "support/door_harness.h"
#include "support/realms.h"
#include "support/node_gate.h"

namespace vorth::test {
namespace {

constexpr int kDefender = 2;

// Attacker `me`'s node: holds both realms as the standard attack does, says it is ready, waits for
// the word, fights, writes both, and leaves what its caller saw in a file.
[[noreturn]] void attacking_node(const std::string& directory, int me, int ready, int go) {
    FixedClock clock(test_date());
    ScriptedLine line;
    line.polls_see_no_keys = true;
    for (int i = 0; i < 8; ++i) line.input.push_back(" ");
    GameDir dir(directory);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.battle_pace_ms = 0;
    v.player_number = me;
    v.player_held = hold_player(v, me);
    v.target_held = hold_player(v, kDefender);
    send_byte(ready);
    take_byte(go);
    fight_battle(v, kDefender, v.player.god_name);
    save_player(v);
    store_player(v, v.target_held);
    door.flush();
    std::ofstream(directory + "/seen" + std::to_string(me) + ".txt", std::ios::binary) << line.output;
    ::_exit(0);
}

TEST(BattleNodes, TwoAttackersAtOnceShareOneWallOfFireAndBothSpoilsLand) {
    VisitHarness h;
    for (int a = 0; a < 2; ++a) {
        PlayerRecord attacker = living_realm("User " + std::to_string(a), "Attacker" + std::to_string(a), "Land");
        attacker.units = {60, 0, 0, 0, 0};
        put_realm(h.visit, a, attacker);
    }
    PlayerRecord defender = living_realm("Dee Fender", "Defender", "Keep");
    defender.land = 100;
    defender.people = 1000;
    defender.gold = 2000;
    defender.support = 60;
    defender.enchantment_name[0] = "Wall of Fire";
    defender.enchantment_turns[0] = 4;
    put_realm(h.visit, kDefender, defender);

    // Both hold the defender with its wall; meanwhile the defender's own node changes its realm.
    const auto defender_changes = [&] {
        ASSERT_TRUE(update_player(h.visit, kDefender, [](PlayerRecord& d) {
            d.gold += 77;
            d.enchantment_name[3] = "Regrowth";
            d.enchantment_turns[3] = 5;
            return true;
        }));
    };
    const auto attacking = [&](int a, int ready, int go) { attacking_node(h.dir.path(), a, ready, go); };
    for (const int status : race_nodes({0, 1}, attacking, defender_changes))
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    int burnt = 0;
    for (int a = 0; a < 2; ++a) {
        SCOPED_TRACE(a);
        const bool walled = h.dir.read("seen" + std::to_string(a) + ".txt").find("A wall of fire blocks your path!") !=
                            std::string::npos;
        burnt += walled;
        PlayerRecord attacker = get_realm(h.visit, a);
        EXPECT_EQ(attacker.units[0], walled ? 50 : 60);
        EXPECT_EQ(attacker.land, 50 + 6);
        EXPECT_EQ(attacker.people, 100 + 51);
        EXPECT_EQ(attacker.gold, 1000 + 301);
        EXPECT_EQ(attacker.fights_today, 1);
    }
    EXPECT_EQ(burnt, 1);
    PlayerRecord d = get_realm(h.visit, kDefender);
    EXPECT_EQ(d.land, 100 - 6 - 6);
    EXPECT_EQ(d.people, 1000 - 51 - 51);
    EXPECT_EQ(d.gold, 2000 - 301 - 301 + 77);
    EXPECT_EQ(d.support, 60 - 5 - 5);
    EXPECT_EQ(d.enchantment_name[0], "");
    EXPECT_EQ(d.enchantment_turns[0], 0);
    EXPECT_EQ(d.enchantment_name[3], "Regrowth");
    EXPECT_EQ(d.enchantment_turns[3], 5);
    const auto reports = h.game_dir.read_lines(personal_news_file(kDefender)).value_or(std::vector<std::string>{});
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "`9You are attacked!"), 2);
}

}  // namespace
}  // namespace vorth::test
