#include "setup/settings_editor.h"

#include <span>
#include <string>
#include <string_view>

#include "core/text.h"
#include "door/door.h"
#include "platform/file_error.h"
#include "platform/game_dir.h"
#include "setup/setup_screen.h"

namespace vorth {

namespace {

constexpr int kHelpRow = 19;
constexpr std::size_t kMaxNumberLength = 11;

constexpr std::string_view kTurnsHelp[] = {
    "`0Turns A Day:  `9The higher this value, the faster your game is going",
    "`9to progress.  People will grow faster because you give them more turns.",
    "`9Default Value is `010`9.  Acceptable Ranges are `05-`020`9.`$",
};
constexpr std::string_view kLandHelp[] = {
    "`0Starting Land:  `9The higher this value, the more land the player will",
    "`9have to start off the game.  If they have too few people to control",
    "`9this land it will easily be captured.  Five People fill up 1 unit of land",
    "`9for housing.  This does not include land NEEDED to farm and mine.",
    "`9Default Value is `025`9.  Acceptable Ranges are `05-`050`9.`$",
};
constexpr std::string_view kPeopleHelp[] = {
    "`0Starting People:  `95 People fill up 1 unit of land for housing.  ",
    "However, you need people to farm, mine and do other chores.  5 People ",
    "also fill up 1 unit of working land.  Do not overflood your land with",
    "more people than it can handle or you will lose people!",
    "Default Value is `05`9.  Acceptable Ranges are `01-`0100`9.`$",
};
constexpr std::string_view kManaHelp[] = {
    "`0Starting Mana:  `9Mana is the product of the peoples belief in their",
    "god (player).  Mana is used to cast spells, create land and other things.",
    "Different spells cost different Mana values.  Giving people access to",
    "alot of mana, the prime weapon of a god, is giving them power.  Lots",
    "of mana to start means a faster game.",
    "Default Value is `0150`9.  Acceptable Ranges are `00-`0500`9.`$",
};
constexpr std::string_view kFoodHelp[] = {
    "`0Starting Food:  `9This is the main life source of the people.  They",
    "NEED food to eat everyday, whether on sieges or working.  Each person",
    "consumes 1 Unit of food.",
};
constexpr std::string_view kLandPerTurnHelp[] = {
    "`0Max Land/Turn:  `9This number sets the highest possible amount of land",
    "a player can buy a turn.  Land price is adjusted according to player size.",
    "This value will set how fast a player could possibly grow.",
    "Default Value is `01500`9.  Acceptable Ranges are `0500-5000`9.`$",
    "`00 `9sets the value to unlimited.`$",
};
constexpr std::string_view kSpellsHelp[] = {
    "`0Max Spells/Day:  `9This number sets how many spells a player can cast",
    "in a day.  The greater the number the more damage or more powerful a ",
    "player can get.  ",
    "Default Value is `010`9.  Acceptable Ranges are `05-50`9.`$",
    "`00 `9sets the value to unlimited.`$",
};
constexpr std::string_view kFightsHelp[] = {
    "`0Max Fights/Day:  `9This number sets how many fight a player may get ",
    "into in a day.  This also sets how quickly players can kill other players",
    "and grow.  This should not be set very high, because players can be killed",
    "in a very short time with excessive values.",
    "Default Value is `03`9.  Acceptable Ranges are `01-10`9.`$",
    "`00 `9sets the value to unlimited.`$",
};
constexpr std::string_view kMoneyHelp[] = {
    "`0Starting Money:  `9This value dictates how much money the player",
    "has to start the game.  Large amounts make the game easier and faster,",
    "while smaller amounts make the game harder to start and slower.",
    "Default Setting is `0250`9.  Acceptable Values are `00-500",
};
constexpr std::string_view kEraseHelp[] = {
    "`0Deletion Period:  `9After xx number of days of not playing the player",
    "will be erased.  `00`9 will disable this function.  Default setting is `015`9.",
    "Acceptable Ranges are `00-99`9.",
};
constexpr std::string_view kProtectionHelp[] = {
    "`0Protection Period:  `9The player will be in a \"protected\" state for the",
    "specified number of turns.  The player will not be able to be attacked nor",
    "will they be able to attack.  Some functions are disabled to that player",
    "the time limit expires.  This is to give the new players a better chance",
    "against the more powerful ones.   Acceptable Ranges are `00-105`9.  Default",
    "setting is `045`9.",
};

// One numeric setting: where it lives in the record (a 16-bit or a 32-bit field) and what the
// editor accepts for it. `no_limit` settings also take 0, which the game reads as "unlimited".
struct NumberSetting {
    char key;
    std::string_view field;  // its name in the record's field list
    std::string_view label;
    std::int16_t GameSettings::*small;
    std::int32_t GameSettings::*large;
    std::int32_t low;
    std::int32_t high;
    bool no_limit;
    std::span<const std::string_view> help;
    std::string_view after = {};  // text shown after the value
};

using S = GameSettings;
const NumberSetting kNumbers[] = {
    {'1', "turns_per_day", "      `8[`$1`8] `9Turns A Day (Default, 10): `$", &S::turns_per_day, nullptr, 5, 20,
     false, kTurnsHelp},
    {'2', "start_land", "      `8[`$2`8] `9Starting Land (Default, 25): `$", &S::start_land, nullptr, 5, 50, false,
     kLandHelp},
    {'3', "start_people", "      `8[`$3`8] `9Starting People (Default, 5): `$", &S::start_people, nullptr, 1, 100,
     false, kPeopleHelp},
    {'4', "start_mana", "      `8[`$4`8] `9Starting Mana (Default, 150): `$", &S::start_mana, nullptr, 0, 500, false,
     kManaHelp},
    {'5', "start_food", "      `8[`$5`8] `9Starting Food (Default, 100): `$", &S::start_food, nullptr, 0, 500, false,
     kFoodHelp},
    {'6', "max_land_per_turn", "      `8[`$6`8] `9Max Land Buy/Turn (Default, 1500): `$", nullptr,
     &S::max_land_per_turn, 500, 5000, true, kLandPerTurnHelp},
    {'7', "max_spells_per_day", "      `8[`$7`8] `9Max Spells Cast/Day (Default, 10): `$", &S::max_spells_per_day,
     nullptr, 5, 50, true, kSpellsHelp},
    {'8', "max_fights_per_day", "      `8[`$8`8] `9Max Fights/Day (Default, 3): `$", &S::max_fights_per_day, nullptr,
     1, 10, true, kFightsHelp},
    {'9', "start_gold", "      `8[`$9`8] `9Starting Money (Default, 250): `$", nullptr, &S::start_gold, 0, 500,
     false, kMoneyHelp},
};
constexpr std::size_t kBadWordsRow = 9;
const NumberSetting kAfterBadWords[] = {
    {'E', "erase_after_days", "      `8[`$E`8] `9Erase player after (Default, 15) `$", &S::erase_after_days, nullptr,
     0, 99, false, kEraseHelp, " `9days of inactivity."},
    {'P', "protection_turns", "      `8[`$P`8] `9Protection (Default, 45): `$", &S::protection_turns, nullptr, 0,
     105, false, kProtectionHelp},
};
constexpr const char* kBadWordsLabel = "      `8[`$B`8] `9Bad Words are `$";
constexpr const char* kResetLabel = "      `8[`$R`8] `9Reset to Default Values";
constexpr const char* kQuitLabel = "      `8[`$Q`8] `9Quit back to Main";
constexpr std::string_view kEditorKeys = "123456789BEPRQ";

std::int64_t value_of(const GameSettings& s, const NumberSetting& n) { return n.small ? s.*n.small : s.*n.large; }

bool accepts(const NumberSetting& n, std::int64_t value) {
    return (n.no_limit && value == 0) || (value >= n.low && value <= n.high);
}

void set_value(GameSettings& s, const NumberSetting& n, std::int64_t value) {
    if (n.small) s.*n.small = static_cast<std::int16_t>(value);
    else s.*n.large = static_cast<std::int32_t>(value);
}

// The setting behind a key, and the screen row it is drawn on.
const NumberSetting* setting_for(char key, int& row) {
    for (std::size_t i = 0; i < std::size(kNumbers); ++i)
        if (kNumbers[i].key == key) {
            row = kMenuFirstRow + static_cast<int>(i);
            return &kNumbers[i];
        }
    for (std::size_t i = 0; i < std::size(kAfterBadWords); ++i)
        if (kAfterBadWords[i].key == key) {
            row = kMenuFirstRow + static_cast<int>(kBadWordsRow + 1 + i);
            return &kAfterBadWords[i];
        }
    return nullptr;
}

void show_number_row(Door& door, int row, const NumberSetting& n, const GameSettings& s) {
    show_menu_row(door, row, n.label, std::to_string(value_of(s, n)));
    if (!n.after.empty()) show_text(door, n.after);
}

void show_editor(Door& door, const GameSettings& s) {
    setup_heading(door, "Game Settings");
    int row = kMenuFirstRow;
    for (const auto& n : kNumbers) show_number_row(door, row++, n, s);
    show_menu_row(door, row++, kBadWordsLabel, s.bad_words_allowed ? "ALLOWED" : "NOT ALLOWED");
    for (const auto& n : kAfterBadWords) show_number_row(door, row++, n, s);
    show_menu_row(door, row++, kResetLabel);
    show_menu_row(door, row, kQuitLabel);
}

void edit_number(Door& door, GameSettings& s, const NumberSetting& n, int row) {
    int help_row = kHelpRow;
    for (std::string_view line : n.help) {
        door.go_to(1, help_row++);
        show_text(door, line);
    }
    auto typed = typed_number(type_in_place(door, value_column(n.label), row, kMaxNumberLength));
    if (typed && accepts(n, *typed)) set_value(s, n, *typed);
}

}  // namespace

std::vector<SettingRange> setting_ranges() {
    std::vector<SettingRange> ranges;
    using List = std::span<const NumberSetting>;
    for (List list : {List(kNumbers), List(kAfterBadWords)})
        for (const auto& n : list) ranges.push_back({n.field, n.low, n.high, n.no_limit});
    return ranges;
}

namespace {

// Every field the editor offers goes back to its default; the reserved bytes are not the editor's.
void restore_defaults(GameSettings& s) {
    GameSettings fresh;
    fresh.reserved = s.reserved;
    s = fresh;
}

}  // namespace

std::optional<GameSettings> read_game_settings(const GameDir& dir) {
    auto bytes = dir.read_bytes(kGameSettingsFile);
    if (!bytes) return std::nullopt;
    if (bytes->size() < kGameSettingsSize) throw FatalFileError(kGameSettingsFile, "read a whole record from", 0);
    return game_settings_layout().decode(*bytes);
}

void write_game_settings(const GameDir& dir, const GameSettings& settings) {
    dir.write_bytes(kGameSettingsFile, game_settings_layout().encode(settings));
}

void settings_editor(Door& door, const GameDir& dir) {
    GameSettings s = read_game_settings(dir).value_or(GameSettings{});
    int marked = 0;
    for (;;) {
        show_editor(door, s);
        const char key = pick_menu_row(door, kEditorKeys, marked);
        int row = 0;
        if (const NumberSetting* n = setting_for(key, row)) {
            edit_number(door, s, *n, row);
        } else if (key == 'B') {
            s.bad_words_allowed = s.bad_words_allowed ? 0 : 1;
        } else if (key == 'R') {
            restore_defaults(s);
        } else {
            write_game_settings(dir, s);
            return;
        }
    }
}

}  // namespace vorth
