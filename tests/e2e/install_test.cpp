// The sysop's way in: install the build, lay out a game directory, and a caller plays there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/player_record.h"
#include "platform/game_dir.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

int run(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Install, AnInstalledGameIsLaidOutAndPlayed) {
    TempDir root;
    const std::string prefix = root.path() + "/prefix";
    const std::string game = root.path() + "/game";
    ASSERT_EQ(run(std::string(VORTH_CMAKE) + " --install " + VORTH_BIN_DIR + " --prefix " + prefix), 0);
    // From the shell, as a sysop runs it: by PATH, not from the build.
    const std::string path = "PATH=" + prefix + "/bin:$PATH ";
    ASSERT_EQ(run("cd " + root.path() + " && " + path + "vorthset init " + game), 0);
    for (const char* name : {"GAME.DAT", "SPELLS.DAT", "CASTLE.DAT", "NODE0.DAT", "NODE1.DAT", "TITLE1.ANS"})
        EXPECT_TRUE(std::filesystem::exists(game + "/" + name)) << name;
    // The installed README sends the sysop to other pages: they are installed beside it.
    const std::string docs = prefix + "/share/doc/vorthelion/";
    std::ifstream readme(docs + "README.md");
    ASSERT_TRUE(readme) << docs;
    const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    int links = 0;
    for (std::size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
        const std::string target = text.substr(at + 2, text.find(')', at) - at - 2);
        if (target.find("://") != std::string::npos || target.rfind("#", 0) == 0) continue;
        ++links;
        EXPECT_TRUE(std::filesystem::exists(docs + target.substr(0, target.find('#')))) << target;
    }
    EXPECT_GT(links, 0);

    const std::string drop = root.path() + "/door32.sys";
    std::filesystem::copy_file(std::string(VORTH_SOURCE_DIR) + "/tests/fixtures/dropfiles/door32.sys", drop);
    auto child = ChildProcess::on_pty(prefix + "/bin/vorthelion", {"1", "--dropfile", drop}, game);
    // ANSI, the art, into the game, a realm of War founded, past the news, one turn, and out.
    child.send("y xEy" "war\r y" "m" "Zeus\ry" "Olympus\ry" "    ");
    ASSERT_TRUE(child.expect("turns remaining for today", 10000)) << child.output();
    child.send("1y" "3\ry" "1\ry" "1\ry" "y ");
    ASSERT_TRUE(child.expect("9 \x1b[;37mturns remaining", 10000)) << child.output();
    child.send("qy");
    EXPECT_EQ(child.wait(10000), 0) << child.output();

    GameDir dir(game);
    ASSERT_EQ(dir.record_count("PLAYER.DAT", kPlayerRecordSize), 1);
    std::vector<std::uint8_t> bytes(kPlayerRecordSize);
    ASSERT_TRUE(dir.read_record("PLAYER.DAT", 0, bytes));
    const PlayerRecord realm = player_record_layout().decode(bytes);
    EXPECT_EQ(realm.god_name, "Zeus");
    EXPECT_EQ(realm.turns_left, 9);

    // A second init over the played game is refused and changes nothing.
    const auto before = std::filesystem::last_write_time(game + "/PLAYER.DAT");
    EXPECT_EQ(run(path + "vorthset init " + game), 1);
    EXPECT_EQ(std::filesystem::last_write_time(game + "/PLAYER.DAT"), before);
    EXPECT_EQ(dir.record_count("PLAYER.DAT", kPlayerRecordSize), 1);
}

TEST(Install, InitRefusesEveryDirectoryThatHoldsAGame) {
    for (const char* present : {"GAME.DAT", "player.dat", "TIME.DAT", "node1.dat", "SPELLS.DAT"}) {
        SCOPED_TRACE(present);
        TempDir game;
        game.write(present, "keep me");
        const int code = run(std::string(VORTH_BIN_DIR) + "/vorthset init " + game.path());
        EXPECT_EQ(code, 1);
        EXPECT_EQ(game.read(present), "keep me");
        EXPECT_FALSE(game.exists("CASTLE.DAT"));
    }
}

}  // namespace
}  // namespace vorth::test
