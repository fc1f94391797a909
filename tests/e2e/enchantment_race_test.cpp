// Two nodes put enchantments on one realm at the same moment while its owner holds it on a third
// node and then saves: each enchantment keeps a slot of its own and the owner's change stays too.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/enchantments.h"
#include "core/player_store.h"
#include "magic/enchant_spell.h"
#include "support/door_harness.h"
#include "support/realms.h"
#include "support/node_gate.h"

namespace vorth::test {
namespace {

constexpr int kTarget = 2;

// Two hostile marks cast on another realm, as the books' curses are.
constexpr EnchantSpell kMarkA{.enchantment = "Mark of the Hunt", .turns = 5, .target = EnchantTarget::not_self,
                              .hostile = true};
constexpr EnchantSpell kMarkB{.enchantment = "Mark of the Pack", .detail = EnchantDetail::worker_class, .turns = 10,
                              .target = EnchantTarget::not_self, .hostile = true};

[[noreturn]] void casting_node(const std::string& directory, int me, int ready, int go) {
    FixedClock clock(test_date());
    ScriptedLine line;
    // Realm 3, certain, the class (the second mark only), yes to the price, the MORE prompt.
    for (const char* key : {"3", "\r", "y", me == 1 ? "2" : "", "y", " "})
        if (*key) line.input.push_back(key);
    GameDir dir(directory);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.player_number = me;
    v.player_held = hold_player(v, me);
    SpellCast cast;
    cast.book.spell_name[0] = me == 0 ? "Hunt" : "Pack";
    cast.book.spell_cost[0] = 10;
    send_byte(ready);
    take_byte(go);
    try {
        cast_enchant_spell(v, cast, me == 0 ? kMarkA : kMarkB);
    } catch (const VisitEnded&) {
        ::_exit(5);
    }
    ::_exit(0);
}

TEST(EnchantmentRace, TwoCastsAtOnceOnAHeldRealmBothKeepTheirSlots) {
    VisitHarness h;
    for (int a = 0; a < 2; ++a) {
        PlayerRecord caster = living_realm("User " + std::to_string(a), "Caster" + std::to_string(a), "Land");
        caster.mana = 500;
        put_realm(h.visit, a, caster);
    }
    put_realm(h.visit, kTarget, living_realm("Tee", "Target", "Keep"));  // no defence: both go through
    // The owner's node holds its realm through both casts.
    h.visit.player_number = kTarget;
    h.visit.player_held = hold_player(h.visit, kTarget);
    h.visit.player.gold += 40;

    for (const int status : race_nodes({0, 1}, [&](int a, int ready, int go) { casting_node(h.dir.path(), a, ready, go); }))
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    save_player(h.visit);

    const PlayerRecord target = get_realm(h.visit, kTarget);
    const int a = find_enchantment(target, "Mark of the Hunt", ""), b = find_enchantment(target, "Mark of the Pack", "Miners");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(target.enchantment_turns[static_cast<std::size_t>(a - 1)], 5);
    EXPECT_EQ(target.enchantment_turns[static_cast<std::size_t>(b - 1)], 10);
    EXPECT_EQ(target.gold, 1000 + 40);
    EXPECT_EQ(get_realm(h.visit, 0).mana, 500 - 27);  // 10 and a third of 50 acres, rounded
    EXPECT_EQ(get_realm(h.visit, 1).mana, 500 - 27);
}

}  // namespace
}  // namespace vorth::test
