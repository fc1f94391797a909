// Two nodes casting enchantments on one realm at the same moment while that realm's own node
// holds it: every slot either caster filled is still there after the owner's save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/enchantments.h"
#include "core/player_store.h"
#include "magic/spell_book.h"
#include "magic/spell_kit.h"
#include "support/door_harness.h"
#include "support/realms.h"
#include "support/node_gate.h"

namespace vorth::test {
namespace {

constexpr int kTarget = 2;

// Caster `me`'s node: a book holding the one spell, the caller's answers queued, ready, and on
// the word the spell is cast.
[[noreturn]] void casting_node(const std::string& directory, int me, const std::string& deity, const std::string& spell,
                               const std::string& keys, int ready, int go) {
    FixedClock clock(test_date());
    ScriptedLine line;
    line.polls_see_no_keys = true;
    for (char c : keys) line.input.push_back(std::string(1, c));
    GameDir dir(directory);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.player_number = me;
    v.new_game = v.new_player = false;
    v.player_held = hold_player(v, me);
    SpellCast cast;
    cast.book.deity_name = deity;
    cast.book.spell_name[0] = spell;
    cast.book.spell_cost[0] = 10;
    SpellRoutine routine = spell_registry().find_spell(deity, spell);
    if (!routine) ::_exit(5);
    send_byte(ready);
    take_byte(go);
    try {
        routine(v, cast);
    } catch (const VisitEnded&) {
        ::_exit(6);
    }
    ::_exit(0);
}

TEST(SpellNodes, TwoEnchantmentsCastAtOnceOnAHeldRealmBothStay) {
    VisitHarness h;
    for (int c = 0; c < 2; ++c) {
        PlayerRecord caster = living_realm("User " + std::to_string(c), "Caster" + std::to_string(c), "Land");
        caster.mana = 5000;
        put_realm(h.visit, c, caster);
    }
    PlayerRecord target = living_realm("Tee Target", "Target", "Keep");
    target.enchantment_name[1] = "Crop Dusting";
    target.enchantment_turns[1] = 7;
    put_realm(h.visit, kTarget, target);
    // The target's own node holds its realm from before either spell.
    h.visit.player_number = kTarget;
    h.visit.player_held = hold_player(h.visit, kTarget);

    const std::string pick_target = std::to_string(kTarget + 1) + "\rY";
    const auto casting = [&](int c, int ready, int go) {
        if (c == 0) casting_node(h.dir.path(), c, "War", "Siege", pick_target + "Y ", ready, go);
        casting_node(h.dir.path(), c, "Hate", "Hate", pick_target + "2Y ", ready, go);
    };
    for (const int status : race_nodes({0, 1}, casting))
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    h.visit.player.gold += 5;
    save_player(h.visit);
    const PlayerRecord after = get_realm(h.visit, kTarget);
    const int siege = find_enchantment(after, "Siege", ""), hate = find_enchantment(after, "Hate upon", "Miners");
    ASSERT_GT(siege, 0);
    ASSERT_GT(hate, 0);
    EXPECT_NE(siege, hate);
    EXPECT_EQ(after.enchantment_turns[siege - 1], 5);
    EXPECT_EQ(after.enchantment_turns[hate - 1], 10);
    EXPECT_EQ(after.enchantment_name[1], "Crop Dusting");
    EXPECT_EQ(after.gold, 1005);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(get_realm(h.visit, c).mana, 5000 - 27) << c;  // 10 and a third of 50 acres
    // The owner's copy is now the merged one and keeps both.
    EXPECT_GT(find_enchantment(h.visit.player, "Siege", ""), 0);
    EXPECT_GT(find_enchantment(h.visit.player, "Hate upon", "Miners"), 0);
}

}  // namespace
}  // namespace vorth::test
