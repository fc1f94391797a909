// The reset of the game: which files go, which stay, and the new town crier.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "setup/reset_game.h"
#include "setup/setup_harness.h"

namespace vorth::test {
namespace {

const std::vector<std::string> kGoes = {"NEWS1.DAT",  "news7.dat",   "NEWS.DAT",  "MAIL3.DAT",   "MAIL.DAT",
                                        "PLAYER.DAT", "PLAYER.BAK",  "player.001", "SEARCH0.DAT", "SEARCH12.DAT",
                                        "SHOP.DAT",   "TIME.DAT",    "CRIER.DAT", "PLYRNEWS.0",  "PLYRNEWS.17",
                                        "COMBAT.DAT"};
// Names near the patterns, and every file the reset must keep.
const std::vector<std::string> kStays = {
    "GAME.DAT",    "NODE1.DAT",   "node0.dat",    "CASTLE.DAT", "MONUMENT.DAT", "SPELLS.DAT", "enemy.DAT",
    "EVENTS.DAT",  "GAME.HLP",    "BADWORDS.DAT", "TITLE1.ANS", "TITLE1.ASC",   "DEFEAT1.ANS", "NEWS1.TXT",
    "PLAYERS.DAT", "MAIL1.BAK",   "SHOP.BAK",     "TEMPFILE.TMP", "VORTHLN.LOG", "CRIER.BAK"};

std::set<std::string> files_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

void fill(const TempDir& dir, const std::string& under = "") {
    for (const auto& name : kGoes) dir.write(under + name, "x\r\n");
    // A killed node's unfinished write to a realm, which goes with PLAYER.DAT.
    std::filesystem::create_directory(dir.file(under + "VORTHLN.WJ"));
    dir.write(under + "VORTHLN.WJ/PLAYER.DAT.3", "x");
    for (const auto& name : kStays) dir.write(under + name, name == "CRIER.BAK" ? crlf({"`9Hear ye!", "", "Be well."}) : "keep");
}

bool reset(SetupHarness& h, const std::string& keys) {
    return h.run(keys, [&] { reset_game(*h.door, h.game_dir); });
}

TEST(ResetGame, DeletesWhatThePatternsNameAndKeepsTheRest) {
    SetupHarness h;
    fill(h.dir);
    ASSERT_TRUE(reset(h, "Y "));
    std::set<std::string> expected(kStays.begin(), kStays.end());
    expected.insert("CRIER.DAT");
    EXPECT_EQ(files_in(h.dir.path()), expected);
    EXPECT_EQ(h.dir.read("CRIER.DAT"), h.dir.read("CRIER.BAK"));
    EXPECT_EQ(h.dir.read("GAME.DAT"), "keep");
}

TEST(ResetGame, WithoutCrierBakTheCrierStartsEmpty) {
    SetupHarness h;
    h.dir.write("CRIER.DAT", "old sayings\r\n");
    ASSERT_TRUE(reset(h, "y\r"));
    EXPECT_EQ(h.dir.read("CRIER.DAT"), "");
}

TEST(ResetGame, TheCrierCopyIsLineByLineWithDosLineEnds) {
    SetupHarness h;
    h.dir.write("crier.bak", lf({"one", "two"}));
    ASSERT_TRUE(reset(h, "Y\r"));
    EXPECT_EQ(h.dir.read("CRIER.DAT"), crlf({"one", "two"}));
}

TEST(ResetGame, AnythingButYesLeavesEveryFile) {
    for (const char* keys : {"N", "n", "\r", "x\x1b[Bq."}) {
        SCOPED_TRACE(keys);
        SetupHarness h;
        fill(h.dir);
        const auto before = files_in(h.dir.path());
        reset(h, keys);
        EXPECT_EQ(files_in(h.dir.path()), before);
    }
}

TEST(ResetGame, AsksAndReportsBelowTheMenu) {
    SetupHarness asked;
    EXPECT_FALSE(reset(asked, ""));
    auto question = asked.screen();
    EXPECT_EQ(question->row_text(11), "Reset All Data files (y/N)?");
    EXPECT_EQ(question->colour_at(11, 1), 9);
    EXPECT_EQ(question->colour_at(11, 23), 11);

    SetupHarness done;
    EXPECT_FALSE(reset(done, "Y"));  // cut off at the MORE prompt
    auto s = done.screen();
    EXPECT_EQ(s->row_text(12), "Erasing Data Files, please wait...");
    EXPECT_EQ(s->row_text(13), "");
    EXPECT_EQ(s->row_text(14), "Done.  The game has been reset.");
    EXPECT_EQ(s->row_text(15), "");
    EXPECT_EQ(s->text_at(16, 37, 6), "<MORE>");
    EXPECT_EQ(s->colour_at(16, 38), 11);
}

TEST(ResetGame, WorksInTheVorthlnSubdirectoryWhenThereIsOne) {
    SetupHarness h;
    std::filesystem::create_directory(h.dir.file("%vorthln%"));
    fill(h.dir, "%vorthln%/");
    h.dir.write("PLAYER.DAT", "the game directory's own");
    ASSERT_TRUE(reset(h, "Y "));
    EXPECT_EQ(files_in(h.dir.path()), (std::set<std::string>{"%vorthln%", "PLAYER.DAT"}));
    std::set<std::string> expected(kStays.begin(), kStays.end());
    expected.insert("CRIER.DAT");
    EXPECT_EQ(files_in(h.dir.file("%vorthln%")), expected);
    EXPECT_EQ(h.dir.read("%vorthln%/CRIER.DAT"), h.dir.read("%vorthln%/CRIER.BAK"));
}

TEST(ResetGame, AFileNamedLikeTheSubdirectoryIsNoDirectory) {
    SetupHarness h;
    h.dir.write("%VORTHLN%", "not a directory");
    h.dir.write("TIME.DAT", "x");
    ASSERT_TRUE(reset(h, "Y "));
    EXPECT_EQ(files_in(h.dir.path()), (std::set<std::string>{"%VORTHLN%", "CRIER.DAT"}));
}

}  // namespace
}  // namespace vorth::test
