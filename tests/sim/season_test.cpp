// Seasons of computer-played callers: the same seed plays the same season, and a fault planted in
// the files between two days stops the season on the day it appears, naming the realm and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "core/player_record.h"
#include "sim/invariants.h"
#include "sim/season.h"
#include "support/realms.h"
#include "support/temp_dir.h"

namespace vorth::sim {
namespace {

class SeasonTest : public ::testing::Test {
protected:
    SeasonTest() : dir(temp.path()) {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VORTH_BIN_DIR) + "/game"))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), temp.path() + "/" + entry.path().filename().string());
    }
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
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VORTH_BIN_DIR) + "/game"))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), other_temp.path() + "/" + entry.path().filename().string());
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
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VORTH_BIN_DIR) + "/game"))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), game.path() + "/" + entry.path().filename().string());
        SeasonOptions options;
        options.seed = 3;
        options.realms = 5;
        options.days = 4;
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

TEST_F(SeasonTest, AMailboxBrokenBetweenDaysStopsTheSeasonOnThatDay) {
    SeasonOptions options;
    options.seed = 3;
    options.realms = 5;
    options.days = 4;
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

// A check kept from one visit to the next decodes only the records that changed: a fault planted
// after a sound check is caught, and caught again while it stays, however small the change.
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
    };
    for (const PlantedFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        FileCheck check;
        ASSERT_EQ(check.check(dir), std::vector<std::string>{});
        PlayerRecord changed = realms[2];
        fault.change(changed);
        put(2, changed);
        for (const char* time : {"first", "again"}) {
            SCOPED_TRACE(time);
            const auto found = check.check(dir);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_NE(found[0].find(fault.reported), std::string::npos) << found[0];
        }
        put(2, realms[2]);
        EXPECT_EQ(check.check(dir), std::vector<std::string>{});
    }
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
        {"a sequence the door never sends", "\x1b]0;title\a", true, true},
        {"text placed past the last column", "\x1b[3;81Hx", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!check_output(c.bytes, c.ansi).empty(), c.fault);
    }
}

}  // namespace
}  // namespace vorth::sim
