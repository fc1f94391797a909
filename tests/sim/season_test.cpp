// Seasons of computer-played callers: the same seed plays the same season, and a fault planted in
// the files between two days stops the season on the day it appears, naming the realm and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>

#include "core/player_record.h"
#include "sim/invariants.h"
#include "sim/season.h"
#include "support/realms.h"
#include "support/temp_dir.h"

namespace vorth::sim {
namespace {

// A game directory as the build lays it out, before any realm is founded.
void copy_shipped_game(const test::TempDir& into) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VORTH_BIN_DIR) + "/game"))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), into.path() + "/" + entry.path().filename().string());
}

// Long enough for day 2 to have callers on both sides of it, short enough for the sanitizers.
SeasonOptions short_season() {
    SeasonOptions options;
    options.seed = 3;
    options.realms = 5;
    options.days = 4;
    return options;
}

class SeasonTest : public ::testing::Test {
protected:
    SeasonTest() : dir(temp.path()) { copy_shipped_game(temp); }
    test::TempDir temp;
    GameDir dir;
};

// Changes record n of PLAYER.DAT in place, the way another program or a damaged disk would.
void plant(const GameDir& dir, int n, void (*change)(PlayerRecord&)) {
    auto bytes = dir.read_bytes(kPlayerFile).value();
    const auto& layout = player_record_layout();
    PlayerRecord p = layout.decode(std::span(bytes.data() + n * layout.size(), layout.size()));
    change(p);
    const auto encoded = layout.encode(p);
    std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(n * layout.size()));
    dir.write_bytes(kPlayerFile, bytes);
}

TEST_F(SeasonTest, SameSeedPlaysTheSameSeason) {
    SeasonOptions options;
    options.seed = 7;
    options.realms = 6;
    options.days = 2;
    const SeasonResult first = play_season(dir, options);
    ASSERT_FALSE(first.breach) << first.report;
    EXPECT_NE(first.report.find("6 realms standing"), std::string::npos) << first.report;

    test::TempDir other_temp;
    copy_shipped_game(other_temp);
    const SeasonResult second = play_season(GameDir(other_temp.path()), options);
    EXPECT_EQ(first.report, second.report);
    EXPECT_EQ(dir.read_bytes(kPlayerFile), GameDir(other_temp.path()).read_bytes(kPlayerFile));
}

struct PlantedFault {
    const char* what;
    void (*change)(PlayerRecord&);
    const char* reported;
};

TEST_F(SeasonTest, APlantedFaultStopsTheSeasonOnItsDayWithTheRealm) {
    const PlantedFault faults[] = {
        {"a negative store", [](PlayerRecord& p) { p.food = -40; }, "realm 1 (PLAYER.DAT): food is -40"},
        {"a treaty with a realm that is not there", [](PlayerRecord& p) { p.treaty_partner[2][0] = 200; },
         "realm 1: a treaty (type 3) names realm 200"},
        {"a siege that is not there", [](PlayerRecord& p) { p.besieged_by = 3; }, "realm 1: is besieged by siege 3"},
        {"a name another realm holds", [](PlayerRecord& p) { p.realm_name = "Planted"; }, "held twice"},
    };
    for (const PlantedFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        test::TempDir game;
        copy_shipped_game(game);
        SeasonOptions options = short_season();
        options.before_day = [&](const GameDir& d, int day) {
            if (day != 2) return;
            plant(d, 1, fault.change);
            if (std::string(fault.reported) == "held twice") plant(d, 3, [](PlayerRecord& p) { p.god_name = "Planted"; });
        };
        const SeasonResult result = play_season(GameDir(game.path()), options);
        ASSERT_TRUE(result.breach);
        EXPECT_NE(result.report.find("seed 3, day 2"), std::string::npos) << result.report;
        EXPECT_NE(result.report.find(fault.reported), std::string::npos) << result.report;
    }
}

// A fault that appears while someone plays stops the season after the action it appeared in, not at
// the visit's end: the report has the keys up to that action and the broken record before and after.
TEST_F(SeasonTest, AFaultPlantedMidVisitIsCaughtAtTheNextAction) {
    const PlantedFault faults[] = {
        {"a treaty with a realm that is not there", [](PlayerRecord& p) { p.treaty_partner[2][0] = 200; },
         ": a treaty (type 3) names realm 200"},
        {"a negative store", [](PlayerRecord& p) { p.gold = -7; }, " (PLAYER.DAT): gold is -7"},
    };
    for (const PlantedFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        test::TempDir game;
        copy_shipped_game(game);
        SeasonOptions options = short_season();
        int planted = -1, visitor = -1;
        options.between_actions = [&](const GameDir& d, const SeasonOptions::Between& at) {
            if (at.day != 2 || at.action != 4 || planted >= 0) return;
            visitor = at.realm;
            planted = (at.realm + 1) % 5;
            plant(d, planted, fault.change);
        };
        const SeasonResult result = play_season(GameDir(game.path()), options);
        ASSERT_TRUE(result.breach);
        ASSERT_GE(planted, 0);
        EXPECT_NE(result.report.find("seed 3, day 2, realm " + std::to_string(visitor) + ", after action 5 of the visit"),
                  std::string::npos) << result.report;
        EXPECT_NE(result.report.find("realm " + std::to_string(planted) + fault.reported), std::string::npos) << result.report;
        EXPECT_NE(result.report.find("realm " + std::to_string(planted) + " before:"), std::string::npos) << result.report;
        const std::size_t keys_at = result.report.find("keys of the visit: ");
        ASSERT_NE(keys_at, std::string::npos) << result.report;
        const std::string keys = result.report.substr(keys_at, result.report.find('\n', keys_at) - keys_at);
        EXPECT_LT(keys.size(), 80u) << "the keys of five actions, not of the whole visit: " << keys;
    }
}

TEST_F(SeasonTest, AMailboxBrokenBetweenDaysStopsTheSeasonOnThatDay) {
    SeasonOptions options = short_season();
    options.before_day = [](const GameDir& d, int day) {
        if (day == 2) d.append_lines("MAIL3.DAT", {"START>", "1", "`0You have a message from `%Planted", "`9---", "cut off"});
    };
    const SeasonResult result = play_season(dir, options);
    ASSERT_TRUE(result.breach);
    EXPECT_NE(result.report.find("seed 3, day 2"), std::string::npos) << result.report;
    EXPECT_NE(result.report.find("MAIL3.DAT line"), std::string::npos) << result.report;
}

// A realm the night erases is a fall on that day, though its caller founds a new one later on it.
TEST_F(SeasonTest, ARealmErasedByTheRolloverIsTheFirstFallThoughItsCallerFoundsAgain) {
    SeasonOptions options;
    options.seed = 3;
    options.realms = 5;
    options.days = 3;
    options.before_day = [](const GameDir& d, int day) {
        if (day == 2) plant(d, 1, [](PlayerRecord& p) { p.days_inactive = 10000; });
    };
    const SeasonResult result = play_season(dir, options);
    ASSERT_FALSE(result.breach) << result.report;
    EXPECT_NE(result.report.find("The first realm fell on day 2."), std::string::npos) << result.report;
}

// A check kept from one action to the next decodes only the records that changed, whether it reads
// the file again or only the records the game was heard writing: a fault planted after a sound check
// is caught, and caught again at the next check while it stays, though that one only saw another
// record written; the record as the check before read it is what the report shows as before.
TEST(FileCheck, AKeptCheckSeesEveryChangeAndKeepsSeeingAFault) {
    test::TempDir temp;
    const GameDir dir(temp.path());
    const auto& layout = player_record_layout();
    auto put = [&](int n, const PlayerRecord& p) { dir.write_record(kPlayerFile, n, layout.encode(p)); };
    std::vector<PlayerRecord> realms;
    for (int n = 0; n < 4; ++n) {
        PlayerRecord p = test::living_realm("Caller " + std::to_string(n), "God" + std::to_string(n), "Land" + std::to_string(n));
        p.deity = n + 1;
        realms.push_back(p);
        put(n, p);
    }
    const PlantedFault faults[] = {
        {"a negative store", [](PlayerRecord& p) { p.food = -1; }, "realm 2 (PLAYER.DAT): food is -1"},
        {"a treaty with a realm that is not there", [](PlayerRecord& p) { p.treaty_partner[0][0] = 9; },
         "realm 2: a treaty (type 1) names realm 9"},
        {"a deity another realm holds", [](PlayerRecord& p) { p.deity = 1; }, "deity 1 is held twice"},
        {"a name another realm holds", [](PlayerRecord& p) { p.realm_name = "god0"; }, "the name \"god0\" is held twice"},
    };
    for (const bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "the records the game was heard writing" : "the file read again");
        ChangeLog log;
        FileCheck check;
        auto check_now = [&] { return heard ? check.check_changes(dir, log) : check.check(dir); };
        ASSERT_EQ(check.check(dir), std::vector<std::string>{});
        log.clear();
        for (const PlantedFault& fault : faults) {
            SCOPED_TRACE(fault.what);
            PlayerRecord changed = realms[2];
            fault.change(changed);
            put(2, changed);
            auto found = check_now();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_NE(found[0].find(fault.reported), std::string::npos) << found[0];
            EXPECT_EQ(check.players_changed(), std::vector<int>{2});
            EXPECT_NE(player_changes(check.player_bytes_before(), check.player_bytes(), 2), "  (unchanged)\n");

            PlayerRecord other = realms[0];
            other.gold += 5;
            put(0, other);
            found = check_now();
            ASSERT_EQ(found.size(), 1u);
            EXPECT_NE(found[0].find(fault.reported), std::string::npos) << found[0];
            EXPECT_EQ(check.players_changed(), std::vector<int>{0});
            EXPECT_EQ(player_changes(check.player_bytes_before(), check.player_bytes(), 2), "  (unchanged)\n");
            EXPECT_EQ(player_changes(check.player_bytes_before(), check.player_bytes(), 0), "  gold: " +
                      std::to_string(realms[0].gold) + " -> " + std::to_string(other.gold) + "\n");

            put(2, realms[2]);
            put(0, realms[0]);
            EXPECT_EQ(check_now(), std::vector<std::string>{});
        }
        // A change is shown once: a check that found nothing moved in the realms (another file
        // was written) leaves no earlier change behind for the next to show again.
        PlayerRecord richer = realms[1];
        richer.gold += 1;
        put(1, richer);
        EXPECT_EQ(check_now(), std::vector<std::string>{});
        dir.write_bytes(kCombatFile, std::vector<std::uint8_t>(siege_record_layout().size(), 0));
        EXPECT_EQ(check_now(), std::vector<std::string>{});
        put(0, realms[0]);
        EXPECT_EQ(check_now(), std::vector<std::string>{});
        EXPECT_EQ(player_changes(check.player_bytes_before(), check.player_bytes(), 1), "  (unchanged)\n");
        put(1, realms[1]);
        EXPECT_EQ(check_now(), std::vector<std::string>{});
    }
}

// The game rewrites a whole file, appends to a mailbox, writes records one by one: each is heard
// as the change it is, and a file nobody wrote is not read again.
TEST(FileCheck, TheLogHearsEachKindOfWrite) {
    test::TempDir temp;
    const GameDir dir(temp.path());
    const auto& layout = player_record_layout();
    ChangeLog log;
    dir.write_record(kPlayerFile, 3, layout.encode(test::living_realm("Caller", "God", "Land")));
    EXPECT_FALSE(log.players.whole);
    EXPECT_EQ(log.players.dirty, (std::vector<bool>{true, true, true, true}));  // the gap too
    log.clear();
    dir.write_record(kPlayerFile, 1, layout.encode(test::living_realm("Other", "Odd", "Far")));
    EXPECT_EQ(log.players.dirty, (std::vector<bool>{false, true}));
    EXPECT_FALSE(log.sieges.touched());
    dir.write_bytes(kCombatFile, std::vector<std::uint8_t>(siege_record_layout().size(), 0));
    EXPECT_TRUE(log.sieges.whole);
    dir.append_lines("mail2.dat", {"START>"});
    dir.append_lines("MAIL2.DAT", {"<END"});
    dir.write_lines("NEWS1.DAT", {"news"});
    EXPECT_EQ(log.mailboxes, std::vector<std::string>{"MAIL2.DAT"});
    EXPECT_FALSE(log.empty());
    log.clear();
    EXPECT_TRUE(log.empty());
    // Every rewrite went through a scratch file renamed into place: none stands. One given its
    // name by a rename stands until it goes.
    EXPECT_EQ(check_scratch(log), std::nullopt);
    dir.write_bytes("LEFT.TMP", std::vector<std::uint8_t>{1});
    ASSERT_NE(check_scratch(log), std::nullopt);
    EXPECT_NE(check_scratch(log)->find("LEFT.TMP"), std::string::npos);
    log.clear();
    EXPECT_NE(check_scratch(log), std::nullopt);
    dir.remove("LEFT.TMP");
    EXPECT_EQ(check_scratch(log), std::nullopt);
}

// The log hears only what goes through the game's own writes: a record file changed some other way
// is noticed by its size and times at the visit's end, and read whole.
TEST(FileCheck, ARecordFileChangedUnheardIsReadWholeAtTheVisitsEnd) {
    test::TempDir temp;
    const GameDir dir(temp.path());
    const auto& layout = player_record_layout();
    for (int n = 0; n < 2; ++n) {
        PlayerRecord p = test::living_realm("Caller " + std::to_string(n), "God" + std::to_string(n), "Land" + std::to_string(n));
        p.deity = n + 1;
        dir.write_record(kPlayerFile, n, layout.encode(p));
    }
    ChangeLog log;
    FileCheck check;
    ASSERT_EQ(check.check(dir), std::vector<std::string>{});
    log.clear();
    check.notice_unheard(dir, log);
    EXPECT_TRUE(log.empty()) << "nothing changed";

    PlayerRecord extra = test::living_realm("Caller 2", "God2", "Land2");
    extra.deity = 3;
    extra.food = -3;
    const auto bytes = layout.encode(extra);
    std::ofstream(temp.path() + "/PLAYER.DAT", std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(log.empty());
    check.notice_unheard(dir, log);
    const auto found = check.check_changes(dir, log);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("realm 2 (PLAYER.DAT): food is -3"), std::string::npos) << found[0];
}

TEST(SeasonOutput, TextAndTheDoorsOwnSequencesPassOthersAreCaught) {
    struct Case {
        const char* what;
        std::string bytes;
        bool ansi;
        bool fault;
    };
    const Case cases[] = {
        {"colours, moves and line ends", "\x1b[1;37mHi\x1b[5;10Hthere\r\n\x1b[2J\x1b" "7x\x1b" "8", true, false},
        {"a whole row left to the terminal's wrap", std::string(80, '\xc4') + "next", true, false},
        {"a sequence to a plain caller", "\x1b[1mHi", false, true},
        {"a stray control byte", std::string("name\x01here"), true, true},
        {"a DEL amid a long line", std::string(20, 'a') + "\x7f" + std::string(20, 'b'), true, true},
        {"a sequence the door never sends", "\x1b]0;title\a", true, true},
        {"text placed past the last column", "\x1b[3;81Hx", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!check_output(c.bytes, c.ansi).empty(), c.fault);
        // Read as the door sends it, in two parts cut anywhere (a sequence's start with the text
        // before, its end after): the same verdict, the fault found by the time all is read.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            OutputCheck check;
            std::vector<std::string> found = check.more(std::string_view(c.bytes).substr(0, cut), c.ansi);
            for (auto& f : check.more(c.bytes, c.ansi)) found.push_back(f);
            for (auto& f : check.finish(c.bytes, c.ansi)) found.push_back(f);
            EXPECT_EQ(found, check_output(c.bytes, c.ansi));
        }
    }
}

}  // namespace
}  // namespace vorth::sim
