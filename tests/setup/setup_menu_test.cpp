// The setup utility's main menu and its start.
#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "setup/settings_editor.h"
#include "setup/setup_harness.h"
#include "setup/setup_menu.h"

namespace vorth::test {
namespace {

std::string default_record() {
    auto bytes = game_settings_layout().encode(GameSettings{});
    return std::string(bytes.begin(), bytes.end());
}

bool main_menu(SetupHarness& h, const std::string& keys) {
    return h.run(keys, [&] { setup_main_menu(*h.door, h.game_dir, h.clock); });
}

TEST(SetupMenu, AnEmptyDirectoryGetsTheDefaultSettingsAtOnce) {
    SetupHarness h;
    EXPECT_FALSE(main_menu(h, ""));
    EXPECT_EQ(h.dir.read("GAME.DAT"), default_record());
    auto s = h.screen();
    EXPECT_EQ(s->row_text(1), std::string(34, ' ') + "Vorthelion");
    const char* rows[] = {
        "    \xfb [S]etup Nodes   <--- DO FIRST!",
        "      [G]ame Settings",
        "      [N]ew Game (Reset Data Files)",
        "      [E]dit Realms",
        "      [Q]uit",
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->row_text(5 + i), rows[i]) << "row " << 5 + i;
    EXPECT_EQ(s->colour_at(5, 11), 9);
    EXPECT_EQ(s->colour_at(5, 25), 15);  // <--- DO FIRST!
}

TEST(SetupMenu, AnExistingGameDatIsLeftAsItIs) {
    SetupHarness h;
    GameSettings mine;
    mine.turns_per_day = 17;
    mine.reserved[3] = 9;
    write_game_settings(h.game_dir, mine);
    const std::string before = h.dir.read("GAME.DAT");
    ASSERT_TRUE(main_menu(h, "Q"));
    EXPECT_EQ(h.dir.read("GAME.DAT"), before);
}

TEST(SetupMenu, AShortGameDatEndsTheUtilityWithAFileError) {
    SetupHarness h;
    h.dir.write("GAME.DAT", "short");
    EXPECT_THROW(main_menu(h, "Q"), FatalFileError);
}

TEST(SetupMenu, KeysAndArrowsReachEachScreen) {
    struct Case {
        std::string keys;
        int row;
        const char* shows;
    };
    const std::string down = kDown, up = kUp;
    const Case cases[] = {
        {"S", 5, "    \xfb [1] Node Number: 1"},
        {"s", 5, "    \xfb [1] Node Number: 1"},
        {"\r", 5, "    \xfb [1] Node Number: 1"},
        {"G", 1, "                          Vorthelion - Game Settings"},
        {down + "\r", 1, "                          Vorthelion - Game Settings"},
        {"\x1bOB\r", 1, "                          Vorthelion - Game Settings"},
        {"N", 11, "Reset All Data files (y/N)?"},
        {down + down + "\r", 11, "Reset All Data files (y/N)?"},
        {up + "x\r", 5, "    \xfb [1] Node Number: 1"},
        // Back from a screen, the marker is where it was.
        {"GQ", 6, "    \xfb [G]ame Settings"},
        {"NN", 7, "    \xfb [N]ew Game (Reset Data Files)"},
        {"NY ", 7, "    \xfb [N]ew Game (Reset Data Files)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetupHarness h;
        EXPECT_FALSE(main_menu(h, c.keys));
        EXPECT_EQ(h.screen()->row_text(c.row), c.shows);
    }
}

TEST(SetupMenu, QuitAlsoWorksFromTheMarkedRow) {
    SetupHarness h;
    EXPECT_TRUE(main_menu(h, repeat(kDown, 5) + "\r"));
    SetupHarness q;
    EXPECT_TRUE(main_menu(q, "q"));
}

}  // namespace
}  // namespace vorth::test
