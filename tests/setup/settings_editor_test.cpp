// The game settings editor: what it accepts, what it shows, and when it writes GAME.DAT.
#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "setup/settings_editor.h"
#include "setup/setup_harness.h"

namespace vorth::test {
namespace {

GameSettings unusual_settings() {
    GameSettings s;
    s.turns_per_day = 7;
    s.start_land = 40;
    s.start_people = 60;
    s.start_mana = 300;
    s.start_food = 200;
    s.start_gold = 400;
    s.max_land_per_turn = 0;
    s.max_spells_per_day = 0;
    s.max_fights_per_day = 0;
    s.bad_words_allowed = 0;
    s.erase_after_days = 0;
    s.protection_turns = 100;
    for (std::size_t i = 0; i < s.reserved.size(); ++i) s.reserved[i] = static_cast<std::uint8_t>(i + 1);
    return s;
}

std::string record_bytes(const GameSettings& s) {
    auto bytes = game_settings_layout().encode(s);
    return std::string(bytes.begin(), bytes.end());
}

GameSettings file_settings(const SetupHarness& h) {
    auto s = read_game_settings(h.game_dir);
    EXPECT_TRUE(s.has_value());
    return s.value_or(GameSettings{});
}

bool edit(SetupHarness& h, const std::string& keys) {
    return h.run(keys, [&] { settings_editor(*h.door, h.game_dir); });
}

TEST(SettingsEditor, TypedValuesOutsideTheRangesKeepTheOldValue) {
    using Get = std::int64_t (*)(const GameSettings&);
    struct Case {
        const char* keys;
        Get field;
        std::int64_t expected;
    };
    const Get turns = [](const GameSettings& s) -> std::int64_t { return s.turns_per_day; };
    const Get land = [](const GameSettings& s) -> std::int64_t { return s.start_land; };
    const Get people = [](const GameSettings& s) -> std::int64_t { return s.start_people; };
    const Get mana = [](const GameSettings& s) -> std::int64_t { return s.start_mana; };
    const Get food = [](const GameSettings& s) -> std::int64_t { return s.start_food; };
    const Get land_per_turn = [](const GameSettings& s) -> std::int64_t { return s.max_land_per_turn; };
    const Get spells = [](const GameSettings& s) -> std::int64_t { return s.max_spells_per_day; };
    const Get fights = [](const GameSettings& s) -> std::int64_t { return s.max_fights_per_day; };
    const Get gold = [](const GameSettings& s) -> std::int64_t { return s.start_gold; };
    const Get erase = [](const GameSettings& s) -> std::int64_t { return s.erase_after_days; };
    const Get protection = [](const GameSettings& s) -> std::int64_t { return s.protection_turns; };
    const Case cases[] = {
        {"125\r", turns, 10},          {"120\r", turns, 20},        {"15\r", turns, 5},
        {"14\r", turns, 10},           {"1abc\r", turns, 10},       {"1\r", turns, 10},
        {"1 12 \r", turns, 12},        {"12x\r", turns, 10},        {"2-5\r", land, 25},
        {"250\r", land, 50},           {"299999999999999999999\r", land, 25},
        {"30\r", people, 5},           {"3100\r", people, 100},     {"40\r", mana, 0},
        {"4501\r", mana, 150},         {"5500\r", food, 500},       {"6400\r", land_per_turn, 1500},
        {"60\r", land_per_turn, 0},    {"6500\r", land_per_turn, 500}, {"65001\r", land_per_turn, 1500},
        {"6five\r", land_per_turn, 1500}, {"74\r", spells, 10},     {"70\r", spells, 0},
        {"750\r", spells, 50},         {"811\r", fights, 3},        {"80\r", fights, 0},
        {"81\r", fights, 1},           {"9500\r", gold, 500},       {"9501\r", gold, 250},
        {"e0\r", erase, 0},            {"E100\r", erase, 15},       {"E99\r", erase, 99},
        {"P105\r", protection, 105},   {"P106\r", protection, 45},  {"p0\r", protection, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetupHarness h;
        ASSERT_TRUE(edit(h, std::string(c.keys) + "Q"));
        EXPECT_EQ(c.field(file_settings(h)), c.expected);
    }
}

TEST(SettingsEditor, ShowsEveryRowWithItsValue) {
    SetupHarness h;
    write_game_settings(h.game_dir, unusual_settings());
    edit(h, "");
    auto s = h.screen();
    EXPECT_EQ(s->row_text(1), std::string(26, ' ') + "Vorthelion - Game Settings");
    EXPECT_EQ(s->colour_at(1, 27), 12);
    EXPECT_EQ(s->colour_at(1, 38), 10);
    EXPECT_EQ(s->colour_at(1, 40), 9);
    EXPECT_EQ(s->row_text(3), std::string(19, ' ') + std::string(41, '\xc4'));
    const char* rows[] = {
        "    \xfb [1] Turns A Day (Default, 10): 7",
        "      [2] Starting Land (Default, 25): 40",
        "      [3] Starting People (Default, 5): 60",
        "      [4] Starting Mana (Default, 150): 300",
        "      [5] Starting Food (Default, 100): 200",
        "      [6] Max Land Buy/Turn (Default, 1500): 0",
        "      [7] Max Spells Cast/Day (Default, 10): 0",
        "      [8] Max Fights/Day (Default, 3): 0",
        "      [9] Starting Money (Default, 250): 400",
        "      [B] Bad Words are NOT ALLOWED",
        "      [E] Erase player after (Default, 15) 0 days of inactivity.",
        "      [P] Protection (Default, 45): 100",
        "      [R] Reset to Default Values",
        "      [Q] Quit back to Main",
    };
    for (int i = 0; i < 14; ++i) EXPECT_EQ(s->row_text(5 + i), rows[i]) << "row " << 5 + i;
    EXPECT_EQ(s->colour_at(5, 38), 14);  // the value
    EXPECT_EQ(s->colour_at(15, 50), 9);  // "days of inactivity."
}

TEST(SettingsEditor, BadWordsToggle) {
    SetupHarness h;
    edit(h, "B");
    EXPECT_EQ(h.screen()->row_text(14), "    \xfb [B] Bad Words are NOT ALLOWED");

    SetupHarness twice;
    ASSERT_TRUE(edit(twice, "BBQ"));
    EXPECT_EQ(file_settings(twice).bad_words_allowed, 1);

    SetupHarness by_arrows;
    ASSERT_TRUE(edit(by_arrows, repeat(kDown, 9) + "\r" + repeat(kDown, 20) + "\r"));
    EXPECT_EQ(file_settings(by_arrows).bad_words_allowed, 0);
}

TEST(SettingsEditor, ResetRestoresTheTwelveDefaultsAndOnlyQuitWrites) {
    const std::string unusual = record_bytes(unusual_settings());
    SetupHarness cut_off;
    cut_off.dir.write("GAME.DAT", unusual);
    EXPECT_FALSE(edit(cut_off, "R" "120\r" "B"));
    EXPECT_EQ(cut_off.dir.read("GAME.DAT"), unusual);
    EXPECT_EQ(cut_off.screen()->row_text(11), "      [7] Max Spells Cast/Day (Default, 10): 10");

    SetupHarness quits;
    quits.dir.write("GAME.DAT", unusual);
    ASSERT_TRUE(edit(quits, "RQ"));
    GameSettings expected;
    expected.reserved = unusual_settings().reserved;  // never the editor's to change
    EXPECT_EQ(quits.dir.read("GAME.DAT"), record_bytes(expected));
}

TEST(SettingsEditor, WithoutGameDatItStartsFromTheDefaults) {
    SetupHarness h;
    ASSERT_TRUE(edit(h, "Q"));
    EXPECT_EQ(h.dir.read("GAME.DAT"), record_bytes(GameSettings{}));
    EXPECT_EQ(h.dir.read("GAME.DAT").size(), 55u);
    EXPECT_EQ(h.dir.read("GAME.DAT").substr(23, 28), std::string(28, '\0'));
}

TEST(SettingsEditor, ALongerFileIsWrittenBackAsOneRecord) {
    SetupHarness h;
    h.dir.write("GAME.DAT", record_bytes(unusual_settings()) + "trailing");
    ASSERT_TRUE(edit(h, "Q"));
    EXPECT_EQ(h.dir.read("GAME.DAT"), record_bytes(unusual_settings()));
}

TEST(SettingsEditor, HelpAppearsBelowTheListWhileTheValueIsTyped) {
    struct Case {
        const char* key;
        int value_row;
        std::vector<const char*> help;  // from row 19
    } cases[] = {
        {"1", 5,
         {"Turns A Day:  The higher this value, the faster your game is going",
          "to progress.  People will grow faster because you give them more turns.",
          "Default Value is 10.  Acceptable Ranges are 5-20."}},
        {"4", 8,
         {"Starting Mana:  Mana is the product of the peoples belief in their",
          "god (player).  Mana is used to cast spells, create land and other things.",
          "Different spells cost different Mana values.  Giving people access to",
          "alot of mana, the prime weapon of a god, is giving them power.  Lots",
          "of mana to start means a faster game.", "Default Value is 150.  Acceptable Ranges are 0-500."}},
        {"8", 12,
         {"Max Fights/Day:  This number sets how many fight a player may get",
          "into in a day.  This also sets how quickly players can kill other players",
          "and grow.  This should not be set very high, because players can be killed",
          "in a very short time with excessive values.", "Default Value is 3.  Acceptable Ranges are 1-10.",
          "0 sets the value to unlimited."}},
        {"P", 16,
         {"Protection Period:  The player will be in a \"protected\" state for the",
          "specified number of turns.  The player will not be able to be attacked nor",
          "will they be able to attack.  Some functions are disabled to that player",
          "the time limit expires.  This is to give the new players a better chance",
          "against the more powerful ones.   Acceptable Ranges are 0-105.  Default", "setting is 45."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SetupHarness h;
        edit(h, c.key);
        auto s = h.screen();
        for (std::size_t i = 0; i < c.help.size(); ++i)
            EXPECT_EQ(s->row_text(19 + static_cast<int>(i)), c.help[i]) << "row " << 19 + i;
        EXPECT_EQ(s->colour_at(19, 1), 10);
        // The old value is cleared for the new one, and the cursor waits where it stood.
        EXPECT_EQ(s->row_text(c.value_row).back(), ':');
        EXPECT_EQ(s->cursor_row(), c.value_row);
    }
}

TEST(SettingsEditor, AShortGameDatIsAFileError) {
    SetupHarness h;
    h.dir.write("GAME.DAT", std::string(20, '\0'));
    EXPECT_THROW(edit(h, "Q"), FatalFileError);
}

}  // namespace
}  // namespace vorth::test
