// vorthset check and repair, run as a sysop or an event script runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/expedition_records.h"
#include "core/player_record.h"
#include "platform/game_dir.h"
#include "setup/check_report.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

// Runs the built vorthset program through the shell on a damaged game and judges it by its exit
// code, its printed text and the files it leaves. BrokenGame writes the damaged records into a
// game subdirectory, and the helper vorthset collects each run into a ToolRun. One test follows
// check, repair and check again over the same files, comparing them with what was there before.
// The other holds the in-game guard while repair runs, then releases it and repairs again.
struct ToolRun {
    int code;
    std::string out;
};

// The output goes to the parent of dir, so the tool never finds it among the game's files. The
// shell opens it after the cd, which means dir has to be an absolute path.
ToolRun vorthset(const std::string& dir, const std::string& args) {
    const std::string out = dir + "/../check-output.txt";
    const int status = std::system(("cd " + dir + " && " + VORTH_BIN_DIR + "/vorthset " + args + " >" + out + " 2>&1").c_str());
    std::string text;
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    std::filesystem::remove(out);
    // A tool ended by a signal has no exit code and gives -1, which matches neither the 0 nor the
    // 1 the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// Builds a sound realm as long as deity is in range. It is taken as an int and narrowed, so a
// caller can pass a bad one such as 24.
PlayerRecord realm(const char* god, int deity) {
    PlayerRecord r;
    r.user_name = std::string(god) + " Player";
    r.god_name = god;
    r.realm_name = std::string(god) + "land";
    r.deity = static_cast<std::int16_t>(deity);
    r.land = 25;
    r.people = 5;
    r.gold = 250;
    r.food = 100;
    return r;
}

std::string bytes_of(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A game with one of each fault the game reads around, beside records that are sound.
class BrokenGame : public TempDir {
public:
    BrokenGame() {
        std::filesystem::create_directory(path() + "/game");
        PlayerRecord linked = realm("Zeus", 3);
        linked.besieged_by = 0;  // siege record 0 is free
        PlayerRecord poor = realm("Hera", 5);
        poor.gold = -50;
        PlayerRecord lost = realm("Ares", 24);
        PlayerRecord sound = realm("Athena", 7);
        sound.siege_index = 1;  // a real siege against Zeus, led by Athena
        std::string players;
        for (const auto& r : {linked, poor, lost, sound}) players += bytes_of(player_record_layout().encode(r));
        // This is the last byte of the fourth record, at 4 * kPlayerRecordSize - 1, where the test
        // looks for it again after the repair.
        players[3 * kPlayerRecordSize + kPlayerRecordSize - 1] = '\x5a';  // a byte no field names: must survive
        // Written second, so it is siege record 1. Its realm numbers count from 0: defender 0 is
        // Zeus and participant 3 is Athena.
        SiegeRecord siege;
        siege.defender = 0;
        siege.participant[0] = 3;
        siege.distance = 40;
        std::string combat = bytes_of(siege_record_layout().encode(SiegeRecord{})) +
                             bytes_of(siege_record_layout().encode(siege));
        combat += std::string(100, '\x01');  // a third record, cut short
        write("game/PLAYER.DAT", players);
        write("game/COMBAT.DAT", combat);
    }
    std::string game() const { return path() + "/game"; }
    // Here n counts from 0, while the report counts realms from 1: read_realm(2) is the one
    // reported as realm 3.
    PlayerRecord read_realm(int n) const {
        std::vector<std::uint8_t> bytes(kPlayerRecordSize);
        EXPECT_TRUE(GameDir(game()).read_record(kPlayerFile, n, bytes));
        return player_record_layout().decode(bytes);
    }
};

TEST(GameCheck, CheckReportsEachFaultAndRepairMakesTheGamesReadingPermanent) {
    BrokenGame g;
    const ToolRun check = vorthset(g.game(), "check");
    // Finding faults makes check exit with 1, which an event script can act on.
    EXPECT_EQ(check.code, 1) << check.out;
    const std::string report = unwrapped(check.out);
    for (const char* expected :
         {"PLAYER.DAT: realm 1 (Zeus): besieged_by links to siege record 0, which is free or missing",
          "PLAYER.DAT: realm 2 (Hera): gold is -50, a negative store", "PLAYER.DAT: realm 3 (Ares): deity 24 is out of range",
          "COMBAT.DAT: siege record 2: cut short: 100 of 1825 bytes"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << check.out;
    EXPECT_EQ(report.find("Athena"), std::string::npos) << check.out;  // its link is sound
    // Taken after the check and before the repair, to compare with the backup later.
    const std::string players_before = g.read("game/PLAYER.DAT");

    const ToolRun repair = vorthset(g.game(), "repair");
    EXPECT_EQ(repair.code, 0) << repair.out;
    EXPECT_EQ(g.read_realm(0).besieged_by, kNone);
    EXPECT_EQ(g.read_realm(1).gold, 0);
    // Only the negative gold is set to 0; the sound food in the same record has to stay.
    EXPECT_EQ(g.read_realm(1).food, 100);
    EXPECT_EQ(g.read_realm(2).deity, 0);
    EXPECT_EQ(g.read_realm(3).siege_index, 1);
    EXPECT_EQ(g.read("game/PLAYER.DAT")[4 * kPlayerRecordSize - 1], '\x5a');
    // The file held 2 * 1825 + 100 = 3750 bytes; the cut-short third record goes and 3650 remain.
    EXPECT_EQ(g.read("game/COMBAT.DAT").size(), 2 * kSiegeRecordSize);
    // The files as they were, beside them.
    GameDir dir(g.game());
    const auto player_backups = dir.list_matching("PLAYER-*.BAK");
    // Has to stop the test on failure, since the next line reads the first entry.
    ASSERT_EQ(player_backups.size(), 1u);
    EXPECT_EQ(g.read("game/" + player_backups[0]), players_before);
    EXPECT_EQ(dir.list_matching("COMBAT-*.BAK").size(), 1u);

    const ToolRun again = vorthset(g.game(), "check");
    EXPECT_EQ(again.code, 0) << again.out;
}

TEST(GameCheck, RepairWaitsForNoOneToBePlaying) {
    BrokenGame g;
    const std::string before = g.read("game/PLAYER.DAT");
    {
        // The guard lasts as long as this block. The repair after it can succeed only because
        // visit has been destroyed by then.
        GameDir dir(g.game());
        const GuardLock visit = dir.shared_guard(Guard::InGame);  // as a running visit holds it
        const ToolRun refused = vorthset(g.game(), "repair");
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(refused.out.find("a visit is running"), std::string::npos) << refused.out;
        // A refused repair must leave nothing behind, neither changed records nor backups.
        EXPECT_EQ(g.read("game/PLAYER.DAT"), before);
        EXPECT_TRUE(dir.list_matching("*.BAK").empty());
    }
    EXPECT_EQ(vorthset(g.game(), "repair").code, 0);
    EXPECT_EQ(vorthset(g.game(), "check").code, 0);
}

}  // namespace
}  // namespace vorth::test
