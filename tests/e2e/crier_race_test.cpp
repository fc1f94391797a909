// Two nodes share on the town crier at the same moment, each having read the board before the
// other wrote: both sayings stay, and the board keeps its size.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "relations/town_crier.h"
#include "support/door_harness.h"
#include "support/realms.h"
#include "support/node_gate.h"

namespace vorth::test {
namespace {

[[noreturn]] void sharing_node(const std::string& directory, int me, int ready, int go) {
    FixedClock clock(test_date());
    ScriptedLine line;
    const std::string saying = "Node " + std::to_string(me) + " was here.";
    for (const std::string& entry : {std::string("S"), saying, std::string("\r"), std::string(" ")})
        line.input.push_back(entry);
    // Both sit at the end of their line, the board read and shown, until both are released.
    bool waited = false;
    line.before_key = [&](const ScriptedLine& l) {
        if (waited || l.input.empty() || l.input.front() != "\r") return;
        waited = true;
        send_byte(ready);
        take_byte(go);
    };
    GameDir dir(directory);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    door.set_ansi(true);
    Visit v(door, dir, clock);
    v.ansi_mode = true;
    v.player_number = me;
    v.player_held = hold_player(v, me);
    int code = 10;
    try {
        town_crier(v);
    } catch (...) {
        code = 12;
    }
    door.flush();
    if (line.output.find("You speak your feelings.") == std::string::npos) code = 13;
    ::_exit(code);
}

TEST(CrierRace, TwoSayingsSharedAtOnceAreBothOnTheBoard) {
    VisitHarness h;
    for (int a = 0; a < 2; ++a)
        put_realm(h.visit, a, living_realm("User " + std::to_string(a), "Sayer" + std::to_string(a), "Land"));
    std::vector<std::string> board = {"Hear ye!", "The board"};
    for (int e = 1; e <= 5; ++e) {
        board.push_back("Old" + std::to_string(e));
        board.push_back("old saying " + std::to_string(e));
    }
    h.game_dir.write_lines("CRIER.DAT", board);

    for (const int status : race_nodes({0, 1}, [&](int a, int ready, int go) { sharing_node(h.dir.path(), a, ready, go); })) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 10);
    }

    const auto after = h.game_dir.read_lines_required("CRIER.DAT");
    ASSERT_EQ(after.size(), board.size());
    // The four oldest lines made room: the heading and the first entry.
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 8),
              std::vector<std::string>(board.begin() + 4, board.end()));
    for (int a = 0; a < 2; ++a) {
        const std::string writer = "Sayer" + std::to_string(a);
        auto at = std::find(after.begin() + 8, after.end(), writer);
        ASSERT_NE(at, after.end()) << writer;
        EXPECT_EQ(*(at + 1), "Node " + std::to_string(a) + " was here.");
    }
    // No scratch file is left behind.
    for (const auto& name : h.game_dir.list_matching("*.TMP")) ADD_FAILURE() << name;
}

}  // namespace
}  // namespace vorth::test
