// Two nodes cast at one realm at the same moment while it holds a single Halo: the Halo blocks
// exactly one of the two spells and is gone after, whichever node reached it first.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/player_store.h"
#include "magic/spell_kit.h"
#include "support/door_harness.h"
#include "support/realms.h"
#include "support/node_gate.h"

namespace vorth::test {
namespace {

constexpr int kTarget = 2;

[[noreturn]] void casting_node(const std::string& directory, int me, int ready, int go) {
    FixedClock clock(test_date());
    ScriptedLine line;
    for (int i = 0; i < 4; ++i) line.input.push_back(" ");
    GameDir dir(directory);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.player_number = me;
    v.player_held = hold_player(v, me);
    SpellCast cast;
    cast.book.spell_name[0] = "Rejection";
    send_byte(ready);
    take_byte(go);
    const bool through = resist_spell(v, cast, -1, kTarget, "");
    door.flush();
    std::ofstream(directory + "/seen" + std::to_string(me) + ".txt", std::ios::binary) << line.output;
    ::_exit(through ? 10 : 11);
}

TEST(HaloRace, TwoSpellsAtOnceAndOneHaloBlockExactlyOne) {
    VisitHarness h;
    for (int a = 0; a < 2; ++a) put_realm(h.visit, a, living_realm("User " + std::to_string(a), "Caster" + std::to_string(a), "Land"));
    PlayerRecord target = living_realm("Tee", "Target", "Keep");
    target.enchantment_name[6] = "Halo";
    target.enchantment_turns[6] = 9;
    put_realm(h.visit, kTarget, target);  // no defence: every roll succeeds

    int through = 0;
    for (const int status : race_nodes({0, 1}, [&](int a, int ready, int go) { casting_node(h.dir.path(), a, ready, go); })) {
        ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 10 || WEXITSTATUS(status) == 11)) << status;
        through += WEXITSTATUS(status) == 10;
    }
    EXPECT_EQ(through, 1);
    int blocked = 0;
    for (int a = 0; a < 2; ++a)
        blocked += h.dir.read("seen" + std::to_string(a) + ".txt").find("The target realm magically blocked your spell!") !=
                   std::string::npos;
    EXPECT_EQ(blocked, 1);
    EXPECT_TRUE(get_realm(h.visit, kTarget).enchantment_name[6].empty());
    const auto news = h.game_dir.read_lines(personal_news_file(kTarget)).value_or(std::vector<std::string>{});
    EXPECT_EQ(std::count(news.begin(), news.end(), "`9Your `%Halo Spell `9blocks a `%Rejection `9spell then disappears."), 1);
    EXPECT_EQ(std::count(news.begin(), news.end(), "LINE>"), 2);
}

}  // namespace
}  // namespace vorth::test
