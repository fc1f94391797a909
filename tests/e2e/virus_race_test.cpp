// Two nodes cast Virus at one realm at the same moment: each kills a tenth of the people the other
// left, so neither death is lost, and both items reach the realm's news.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "core/news_files.h"
#include "core/player_store.h"
#include "magic/spell_book.h"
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
    for (char c : std::string("3\ryy ")) line.input.push_back(std::string(1, c));
    GameDir dir(directory);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.player_number = me;
    v.player_held = hold_player(v, me);
    SpellCast cast;
    cast.book.deity_name = "Disease";
    cast.book.spell_name[2] = "Virus";
    cast.slot = 2;
    send_byte(ready);
    take_byte(go);
    int code = 10;
    try {
        spell_registry().find_spell("Disease", "Virus")(v, cast);
    } catch (...) {
        code = 12;
    }
    door.flush();
    ::_exit(code);
}

TEST(VirusRace, TwoCastsAtOnceEachKillATenthOfWhatTheOtherLeft) {
    VisitHarness h;
    for (int a = 0; a < 2; ++a) {
        PlayerRecord caster = living_realm("User " + std::to_string(a), "Caster" + std::to_string(a), "Land");
        caster.mana = 1000;
        put_realm(h.visit, a, caster);
    }
    PlayerRecord target = living_realm("Tee", "Target", "Keep");
    target.people = 1000;
    put_realm(h.visit, kTarget, target);  // no defence: every roll succeeds

    for (const int status : race_nodes({0, 1}, [&](int a, int ready, int go) { casting_node(h.dir.path(), a, ready, go); }))
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 10) << status;
    EXPECT_EQ(get_realm(h.visit, kTarget).people, 810);
    const auto news = h.game_dir.read_lines(personal_news_file(kTarget)).value_or(std::vector<std::string>{});
    EXPECT_EQ(std::count(news.begin(), news.end(), "`9You lose `!100.00 `9people."), 1);
    EXPECT_EQ(std::count(news.begin(), news.end(), "`9You lose `!90.00 `9people."), 1);
}

}  // namespace
}  // namespace vorth::test
