// Two nodes cast Anarchy at one realm's only gift at the same moment, each giving it to its own
// caster: both looked and saw the gift before either paid, yet exactly one of them gets it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "core/player_store.h"
#include "magic/spell_book.h"
#include "magic/spell_kit.h"
#include "support/door_harness.h"
#include "support/realms.h"
#include "support/node_gate.h"

namespace vorth::test {
namespace {

constexpr int kRobbed = 2;
constexpr std::size_t kGift = 6;  // gift 7
const std::string kGate = "\x01";

// The caller's keys, with a gate among them: the node waits there until both nodes have reached it.
class GatedConnection final : public Connection {
public:
    GatedConnection(ScriptedLine& line, int ready, int go) : line_(line), inner_(line), ready_(ready), go_(go) {}
    ReadResult read(std::string& out, int timeout_ms) override {
        if (!line_.input.empty() && line_.input.front() == kGate) {
            line_.input.pop_front();
            send_byte(ready_);
            take_byte(go_);
        }
        return inner_.read(out, timeout_ms);
    }
    bool write(std::string_view bytes) override { return inner_.write(bytes); }

private:
    ScriptedLine& line_;
    ScriptedConnection inner_;
    int ready_, go_;
};

[[noreturn]] void casting_node(const std::string& directory, int me, int ready, int go) {
    FixedClock clock(test_date());
    ScriptedLine line;
    // Rob realm 3 for oneself, and wait at the price until the other node has looked too.
    const std::string keys = std::to_string(kRobbed + 1) + "\rY" + std::to_string(me + 1) + "\rY";
    for (char c : keys) line.input.push_back(std::string(1, c));
    line.input.push_back(kGate);
    line.input.push_back("Y");
    line.input.push_back(" ");
    GameDir dir(directory);
    Door door(std::make_unique<GatedConnection>(line, ready, go), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.player_number = me;
    v.new_game = v.new_player = false;
    v.player_held = hold_player(v, me);
    v.gift_table.gift_name[kGift] = "Tapestry";
    SpellCast cast;
    cast.book.deity_name = "Disorder";
    cast.book.spell_name[0] = "Anarchy";
    cast.book.spell_cost[0] = 10;
    SpellRoutine routine = spell_registry().find_spell("Disorder", "Anarchy");
    if (!routine) ::_exit(5);
    try {
        routine(v, cast);
        door.flush();
    } catch (const VisitEnded&) {
        ::_exit(6);
    }
    std::ofstream(directory + "/seen" + std::to_string(me) + ".txt", std::ios::binary) << line.output;
    ::_exit(0);
}

TEST(AnarchyRace, TwoThievesAtOnceAndOneGiftGoesToExactlyOne) {
    VisitHarness h;
    for (int c = 0; c < 2; ++c) {
        PlayerRecord caster = living_realm("User " + std::to_string(c), "Caster" + std::to_string(c), "Land");
        caster.mana = 5000;
        put_realm(h.visit, c, caster);
    }
    PlayerRecord robbed = living_realm("Tee Target", "Target", "Keep");
    robbed.gift_owned[kGift] = 1;
    robbed.gift_hp[kGift] = 25;
    put_realm(h.visit, kRobbed, robbed);  // no defence: both rolls succeed
    // The book is priced as SPELLS.DAT stores it: Disorder's record, Anarchy first in it.
    DeitySpellBook disorder;
    disorder.deity_name = "Disorder";
    disorder.spell_name[0] = "Anarchy";
    disorder.spell_cost[0] = 10;
    std::vector<std::uint8_t> bytes(kSpellBookSize * 21);
    const auto record = spell_book_layout().encode(disorder);
    bytes.insert(bytes.end(), record.begin(), record.end());
    h.game_dir.write_bytes(kSpellsFile, bytes);

    for (const int status : race_nodes({0, 1}, [&](int c, int ready, int go) { casting_node(h.dir.path(), c, ready, go); }))
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    int owners = 0, refused = 0;
    for (int c = 0; c < 2; ++c) {
        const PlayerRecord caster = get_realm(h.visit, c);
        owners += caster.gift_owned[kGift] == 1;
        if (caster.gift_owned[kGift] == 1) {
            EXPECT_EQ(caster.gift_hp[kGift], 25);
        }
        EXPECT_EQ(caster.mana, 5000 - 27) << c;  // both paid: 10 and a third of 50 acres
        const std::string seen = h.dir.read("seen" + std::to_string(c) + ".txt");
        refused += seen.find("No monuments to steal!") != std::string::npos;
        EXPECT_NE(seen.find("It will cost"), std::string::npos);
    }
    EXPECT_EQ(owners, 1);
    EXPECT_EQ(refused, 1);
    const PlayerRecord after = get_realm(h.visit, kRobbed);
    EXPECT_EQ(after.gift_owned[kGift], 0);
    EXPECT_EQ(after.gift_hp[kGift], 0);
}

}  // namespace
}  // namespace vorth::test
