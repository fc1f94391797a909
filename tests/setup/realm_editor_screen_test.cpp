// The realm editor's screens: the realms and a realm's fields in pages, a change with the game's
// checks, the erase, and a change made while the realm's caller plays on another node.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/player_record.h"
#include "setup/realm_editor.h"
#include "setup/realm_editor_screen.h"
#include "setup/setup_harness.h"
#include "setup/setup_menu.h"
#include "support/child_process.h"

namespace vorth::test {
namespace {

// Drives the realm editor with scripted keystrokes and checks both the screen it draws and the
// bytes it leaves in PLAYER.DAT. The helpers build realms with predictable values, write them as
// consecutive records and read single records back through the same layout. Most tests pass a key
// string to a fresh SetupHarness, and where the keys stop decides which screen is left to inspect.
// The last test runs the real game as a child process beside the editor, so there the order of
// sending keys and waiting for output matters.
PlayerRecord realm_named(int k) {
    PlayerRecord r;
    r.user_name = "Caller " + std::to_string(k);
    r.god_name = "God" + std::to_string(k);
    r.realm_name = "Land" + std::to_string(k);
    r.deity = static_cast<std::int16_t>(k % 23 + 1);
    r.land = 100 + k;
    r.people = 5;
    r.gold = 250;
    r.support = 75;
    r.gold_division = 40;
    r.armour_division = 30;
    r.weapon_division = 30;
    r.siege_index = kNone;
    r.besieged_by = kNone;
    for (auto& type : r.treaty_partner) type.fill(kNone);
    return r;
}

// Record k holds realm k + 1; a record listed in `free` is a free slot.
void write_realms(const TempDir& dir, int count, std::vector<int> free = {}) {
    std::string bytes;
    for (int k = 0; k < count; ++k) {
        PlayerRecord r = std::find(free.begin(), free.end(), k) != free.end() ? PlayerRecord{} : realm_named(k + 1);
        auto e = player_record_layout().encode(r);
        bytes.append(e.begin(), e.end());
    }
    dir.write("PLAYER.DAT", bytes);
}

// Realm numbers count from 1 and records from 0, so realm 2 is read at index 1. A failed read is
// reported with EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
// value.
PlayerRecord realm_on_disk(const GameDir& dir, int realm) {
    std::vector<std::uint8_t> bytes(kPlayerRecordSize);
    EXPECT_TRUE(dir.read_record(kPlayerFile, realm - 1, bytes));
    return player_record_layout().decode(bytes);
}

// The form's number of a field: its place in the field list, counted from 1.
int field_number(const GameDir& dir, int realm, const std::string& name) {
    const auto form = realm_form(dir, realm);
    for (std::size_t k = 0; k < form.size(); ++k)
        if (form[k].rfind(name + " = ", 0) == 0) return static_cast<int>(k) + 1;
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// How the form numbers its lines.
std::string right_aligned_number(int n) {
    std::string t = std::to_string(n);
    return std::string(4 - t.size(), ' ') + t;
}

// Passes on what the harness's run returns. The tests expect false when the keys end while a
// screen still waits for input, and true when they lead all the way out of the editor.
bool editor(SetupHarness& h, const std::string& keys) {
    return h.run(keys, [&] { realm_editor(*h.door, h.game_dir, h.clock); });
}

TEST(RealmEditorScreen, TheMainMenusKeyListsTheRealms) {
    // The same screen must come from the capital, the small letter, and the marker moved down
    // three entries and chosen with Enter.
    for (const std::string& keys : {std::string("E"), std::string("e"), std::string(kDown) + kDown + kDown + "\r"}) {
        SCOPED_TRACE(keys);
        SetupHarness h;
        // Index 1 is realm 2, which is why the rows below go straight from 1 to 3. The deities
        // follow from k % 23 + 1: realm 1 has deity 2, Hunting, and realm 3 has deity 4, Peace.
        write_realms(h.dir, 3, {1});
        EXPECT_FALSE(h.run(keys, [&] { setup_main_menu(*h.door, h.game_dir, h.clock); }));
        auto s = h.screen();
        EXPECT_EQ(s->row_text(1), std::string(29, ' ') + "Vorthelion - Realms");
        EXPECT_EQ(s->row_text(5), "  #  God              Realm               Deity           Land  Last played");
        EXPECT_EQ(s->row_text(6), "  1  God1             Land1               Hunting          101  yesterday");
        EXPECT_EQ(s->row_text(7), "  3  God3             Land3               Peace            103  yesterday");
        EXPECT_EQ(s->row_text(8), "");
        EXPECT_EQ(s->row_text(22), "Page 1 of 1   [N]ext  [P]revious  [Q]uit");
        EXPECT_EQ(s->row_text(23), "Realm number to open:");
    }
    SetupHarness h;
    write_realms(h.dir, 1);
    // Back from the editor, the menu's marker stands on its row.
    ASSERT_TRUE(h.run("EQQ", [&] { setup_main_menu(*h.door, h.game_dir, h.clock); }));
    // The sequence searched for is the terminal's command to put the cursor at row 8, column 5.
    EXPECT_NE(h.line.output.rfind("\x1b[8;5H"), std::string::npos);
}

// A visit today outranks the absence count, so a count of 4 still reads "today". Otherwise the
// text is one day more than the count: 0 is "yesterday" and 3 is "4 days ago".
TEST(RealmEditorScreen, LastPlayedFollowsTheRolloversCount) {
    struct Case {
        std::uint8_t visited_today;
        std::int16_t days_inactive;
        std::int16_t erase_after_days;
        const char* shows;
    };
    const Case cases[] = {
        {1, 0, 15, "today"}, {1, 4, 15, "today"}, {0, 0, 15, "yesterday"}, {0, 3, 15, "4 days ago"},
        // With no erasing the rollover counts no absence, so the count says nothing.
        {0, 0, 0, "before today"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shows);
        TempDir dir;
        PlayerRecord r = realm_named(1);
        r.visited_today = c.visited_today;
        r.days_inactive = c.days_inactive;
        auto bytes = player_record_layout().encode(r);
        dir.write("PLAYER.DAT", std::string(bytes.begin(), bytes.end()));
        GameSettings s;
        // The erase limit is a setting of the whole game, not of the realm, so each case needs its
        // own GAME.DAT beside the player file.
        s.erase_after_days = c.erase_after_days;
        auto g = game_settings_layout().encode(s);
        dir.write("GAME.DAT", std::string(g.begin(), g.end()));
        const auto rows = realm_rows(GameDir(dir.path()));
        // This must be an ASSERT, because the next line indexes the first row.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].last_played, c.shows);
    }
}

TEST(RealmEditorScreen, TheListComesInPagesThatFitTwentyFourRows) {
    SetupHarness h;
    // The free record is realm 3, so the first page's 15 realms run from 1 to 16.
    write_realms(h.dir, 40, {2});  // 39 realms: pages of 15, 15 and 9
    struct Case {
        std::string keys;
        const char* first;
        const char* last;
        // Realms start on row 6, so a full page of 15 ends on row 20 and the last page's 9 realms
        // end on row 14.
        int last_row;
        const char* page;
    };
    // Down and Up turn pages as N and P do: two Downs and an Up from page 1 end on page 2.
    const Case cases[] = {
        {"", "  1  God1", " 16  God16", 20, "Page 1 of 3"},
        {"N", " 17  God17", " 31  God31", 20, "Page 2 of 3"},
        {"NN", " 32  God32", " 40  God40", 14, "Page 3 of 3"},
        {"NNN", " 32  God32", " 40  God40", 14, "Page 3 of 3"},  // past the end stays put
        {"NNP", " 17  God17", " 31  God31", 20, "Page 2 of 3"},
        {"P", "  1  God1", " 16  God16", 20, "Page 1 of 3"},
        {std::string(kDown) + kDown + kUp, " 17  God17", " 31  God31", 20, "Page 2 of 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetupHarness p;
        write_realms(p.dir, 40, {2});
        EXPECT_FALSE(editor(p, c.keys));
        // Drawn on a terminal of 24 rows, nothing scrolls and the page is the same.
        VtermScreen small(24, 80);
        small.feed(p.line.output);
        auto s = p.screen();
        // A line too many would scroll the small terminal and shift its rows against the harness's
        // screen, so comparing them row by row catches an overlong page.
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(small.row_text(row), s->row_text(row)) << "row " << row;
        EXPECT_EQ(s->row_text(24), "");
        EXPECT_EQ(s->row_text(6).substr(0, std::string(c.first).size()), c.first);
        EXPECT_EQ(s->row_text(c.last_row).substr(0, std::string(c.last).size()), c.last);
        // On the last page this also proves that the old page was cleared: row 15 held a realm
        // while page 2 was shown and must be blank on page 3.
        EXPECT_EQ(s->row_text(c.last_row + 1), "");
        EXPECT_EQ(s->row_text(22).substr(0, 11), c.page);
    }
}

TEST(RealmEditorScreen, ARealmOpensAsItsFieldsInPages) {
    SetupHarness h;
    write_realms(h.dir, 3);
    // The expected lines come from this harness's copy of the realm, while the keys go to another
    // harness in the loop. That works because both are written by the same write_realms call.
    const auto form = realm_form(h.game_dir, 2);
    // Rounds up to whole pages of 16 fields: 48 fields give 63 / 16 = 3 pages, and 49 give 64 / 16
    // = 4.
    const int pages = static_cast<int>((form.size() + 15) / 16);
    const int gold = field_number(h.game_dir, 2, "gold");
    // With 3 pages the last one starts at field 2 * 16 + 1 = 33.
    const int last_page_first = (pages - 1) * 16 + 1;
    struct Case {
        std::string keys;
        int row;
        std::string shows;
        std::string page;
    };
    // Fields fill rows 5 to 20, so field n stands on row 5 + (n - 1) % 16: field 17 is back on row
    // 5 and field 32 is on row 20. Pressing N two times more than there are pages must stop at the
    // last page.
    const Case cases[] = {
        {"2\r", 5, "   1 user_name = \"Caller 2\"", "Page 1 of " + std::to_string(pages)},
        {"2\r", 8, "   4 realm_name = \"Land2\"", "Page 1 of " + std::to_string(pages)},
        {"2\rN", 5, right_aligned_number(17) + " " + form[16], "Page 2 of " + std::to_string(pages)},
        {"2\rNP", 5, "   1 user_name = \"Caller 2\"", "Page 1 of " + std::to_string(pages)},
        {"2\r" + repeat("N", pages + 2), 5, right_aligned_number(last_page_first) + " " + form[last_page_first - 1],
         "Page " + std::to_string(pages) + " of " + std::to_string(pages)},
        // A field typed from another page is changed where it shows.
        {"2\rNN" + std::to_string(gold) + "\r", 5 + (gold - 1) % 16, right_aligned_number(gold) + " gold = 250",
         "Now gold = 250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetupHarness p;
        write_realms(p.dir, 3);
        EXPECT_FALSE(editor(p, c.keys));
        VtermScreen small(24, 80);
        small.feed(p.line.output);
        auto s = p.screen();
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(small.row_text(row), s->row_text(row)) << "row " << row;
        EXPECT_EQ(s->row_text(1), std::string(21, ' ') + "Vorthelion - Realm 2, God2 of Land2");
        EXPECT_EQ(s->row_text(c.row), c.shows);
        EXPECT_EQ(s->row_text(22).substr(0, c.page.size()), c.page);
    }
}

// Names as a file may hold them, longer than the game lets them be typed and with bytes a terminal
// would obey, keep to their columns and to the heading's row.
TEST(RealmEditorScreen, StoredNamesKeepToTheirPlaces) {
    SetupHarness h;
    PlayerRecord r = realm_named(1);
    // The name holds a clear-screen command, a colour code and far more letters than fit. If the
    // escape byte were sent as it is, the terminal would wipe the list.
    r.god_name = "\x1b[2J`4Evil" + std::string(200, 'g');
    r.realm_name = std::string(240, 'r');
    auto bytes = player_record_layout().encode(r);
    h.dir.write("PLAYER.DAT", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(editor(h, ""));
    auto list = h.screen();
    // The list shows the escape byte as "?" and drops the colour code, then cuts the god's name to
    // 15 characters, here "?[2JEvil" and seven g's, and the land's name to 18.
    EXPECT_EQ(list->row_text(6), "  1  ?[2JEvilggggggg  rrrrrrrrrrrrrrrrrr  Hunting          101  yesterday");
    SetupHarness f;
    f.dir.write("PLAYER.DAT", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(editor(f, "1\r"));
    auto form = f.screen();
    // The heading spells the escape byte out as the four characters \x1B, unlike the list's single
    // "?".
    EXPECT_NE(form->row_text(1).find("Vorthelion - Realm 1, \\x1B[2JEvilggg"), std::string::npos);
    EXPECT_EQ(form->row_text(2), "");
    EXPECT_EQ(form->row_text(6).size(), 80u);  // the god's name, cut where the row ends
    // The third field still on row 7 shows that the long name above it did not wrap onto a second
    // row.
    EXPECT_EQ(form->row_text(7), "   3 deity = 2");
}

TEST(RealmEditorScreen, AChangeIsWrittenOrRefusedWithItsReason) {
    struct Case {
        const char* field;
        const char* typed;
        const char* refusal;  // empty: written
        std::int64_t stored;  // the field on disk afterwards
    };
    // Realm 2 starts with gold 250, support 75 and deity 3, and those are the values a refused
    // change must leave. Deity 2, Hunting, belongs to realm 1.
    const Case cases[] = {
        {"gold", "5000\r", "", 5000},
        {"support", "100\r", "", 100},
        {"support", "150\r", "Refused: support is 0 to 100.", 75},
        {"gold", "-1\r", "Refused: gold cannot be negative.", 250},
        {"deity", "2\r", "Refused: Hunting already has a ruler: each deity has one.", 3},
        {"gold", "\r", "", 250},  // Enter alone keeps the value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.typed);
        SetupHarness h;
        write_realms(h.dir, 2);
        const int k = field_number(h.game_dir, 2, c.field);
        EXPECT_FALSE(editor(h, "2\r" + std::to_string(k) + "\r" + c.typed));
        const PlayerRecord after = realm_on_disk(h.game_dir, 2);
        const auto* f = player_record_layout().find(c.field);
        // The field is read through the layout by its name, so one check serves the whole table.
        // std::get throws if the field does not hold an integer, so text fields cannot be added to
        // these cases.
        EXPECT_EQ(std::get<std::int64_t>(f->get(after, 0)), c.stored);
        auto s = h.screen();
        if (std::string(c.refusal).empty()) {
            // Back on the form, the value as the disk has it now.
            EXPECT_EQ(s->row_text(5 + (k - 1) % 16), right_aligned_number(k) + " " + c.field + " = " +
                                                         std::to_string(c.stored));
        } else {
            // A refusal stays on row 21 with a pause on row 23. The keys end there, so the message
            // is still on the screen to be read.
            EXPECT_EQ(s->row_text(21), std::string(" ") + c.refusal);
            EXPECT_EQ(s->row_text(23), std::string(36, ' ') + "<MORE>");
        }
    }
    // A text: typed as it is, or quoted to be empty where the field allows it.
    SetupHarness h;
    write_realms(h.dir, 2);
    const int weapon = field_number(h.game_dir, 2, "weapon_name");
    const int god = field_number(h.game_dir, 2, "god_name");
    // Both changes are made in one visit to the form. Enter alone would keep the old value, so two
    // quote marks are the way to ask for an empty text. The refused god's name must not undo the
    // weapon's name written before it.
    EXPECT_FALSE(editor(h, "2\r" + std::to_string(weapon) + "\rThunder\r" + std::to_string(god) + "\r\"\"\r"));
    EXPECT_EQ(realm_on_disk(h.game_dir, 2).weapon_name, "Thunder");
    EXPECT_EQ(realm_on_disk(h.game_dir, 2).god_name, "God2");
    EXPECT_NE(h.screen()->row_text(21).find("god_name cannot be empty"), std::string::npos);
}

TEST(RealmEditorScreen, NumbersThatNameNothingAreAnsweredAndPausedOn) {
    struct Case {
        std::string keys;
        const char* says;
    };
    const Case cases[] = {
        {"2\r", " There is no realm 2."},  // a free record
        {"9\r", " There is no realm 9."},
        {"1\r0\r", " Fields are numbered 1 to "},
        {"1\r9999\r", " Fields are numbered 1 to "},
    };
    // The first two cases stop at the list, the other two inside realm 1's form. The texts are
    // compared as prefixes, since the field message goes on with the number of fields.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetupHarness h;
        write_realms(h.dir, 3, {1});
        const std::string before = h.dir.read("PLAYER.DAT");
        EXPECT_FALSE(editor(h, c.keys));
        auto s = h.screen();
        EXPECT_EQ(s->row_text(21).substr(0, std::string(c.says).size()), c.says);
        EXPECT_EQ(s->row_text(23), std::string(36, ' ') + "<MORE>");
        EXPECT_TRUE(h.dir.read("PLAYER.DAT") == before);
    }
    // No realms are written here. The space answers the pause, and the editor then returns by
    // itself instead of waiting for a realm number.
    SetupHarness none;
    EXPECT_TRUE(editor(none, " "));
    EXPECT_EQ(none.screen()->row_text(21), " There are no realms yet.");
}

TEST(RealmEditorScreen, EraseIsTheGamesOwnAndAsksFirst) {
    auto game_with_ties = [](const TempDir& dir) {
        write_realms(dir, 3);
        GameDir g(dir.path());
        // Realm 3 is realm 2's peace partner; realm 2 has news, mail and a search party out.
        g.update_record(kPlayerFile, 2, kPlayerRecordSize, [](std::vector<std::uint8_t>& bytes, bool) {
            PlayerRecord r = player_record_layout().decode(bytes);
            r.treaty_partner[0][0] = 1;
            bytes = player_record_layout().encode(r);
            return true;
        });
        g.update_record(kPlayerFile, 1, kPlayerRecordSize, [](std::vector<std::uint8_t>& bytes, bool) {
            PlayerRecord r = player_record_layout().decode(bytes);
            r.treaty_partner[0][0] = 2;
            bytes = player_record_layout().encode(r);
            return true;
        });
        // These all belong to realm 2, but only the mail file carries the realm's number. The news
        // and search files carry its record index, 1.
        for (const char* name : {"PLYRNEWS.1", "MAIL2.DAT", "SEARCH1.DAT"}) dir.write(name, "x");
    };
    // Enter alone counts as no, matching the capital N in the prompt, so a stray keypress erases
    // nothing.
    for (const char* no : {"N", "\r"}) {
        SCOPED_TRACE(no);
        SetupHarness h;
        game_with_ties(h.dir);
        const std::string before = h.dir.read("PLAYER.DAT");
        EXPECT_FALSE(editor(h, std::string("2\rE") + no));
        EXPECT_TRUE(h.dir.read("PLAYER.DAT") == before);
        EXPECT_TRUE(h.dir.exists("MAIL2.DAT"));
        EXPECT_EQ(h.screen()->row_text(22).substr(0, 6), "Page 1");  // back on the form
    }
    SetupHarness h;
    game_with_ties(h.dir);
    EXPECT_FALSE(editor(h, "2\rE"));
    auto asked = h.screen();
    EXPECT_EQ(asked->row_text(22), "Erase realm 2, God2 of Land2?");
    EXPECT_NE(asked->row_text(23).find("Erase it? (y/N)"), std::string::npos);

    // The question, the result and the list after the pause each get their own harness, because
    // only the screen where the keys end can be inspected.
    SetupHarness e;
    game_with_ties(e.dir);
    EXPECT_FALSE(editor(e, "2\rEy"));
    EXPECT_EQ(e.screen()->row_text(21), " Realm 2 is erased; its record is free for a new realm.");
    EXPECT_TRUE(is_free(realm_on_disk(e.game_dir, 2)));
    EXPECT_EQ(realm_on_disk(e.game_dir, 2).deity, 0);
    // The partner's side of the treaty must go too. A link left at 1 would point at whichever
    // realm next takes the freed record.
    EXPECT_EQ(realm_on_disk(e.game_dir, 3).treaty_partner[0][0], kNone);
    for (const char* name : {"PLYRNEWS.1", "MAIL2.DAT", "SEARCH1.DAT"}) EXPECT_FALSE(e.dir.exists(name)) << name;
    EXPECT_EQ(realm_on_disk(e.game_dir, 1).god_name, "God1");
    // After the pause the list no longer has it.
    SetupHarness l;
    game_with_ties(l.dir);
    EXPECT_FALSE(editor(l, "2\rEY "));
    auto s = l.screen();
    EXPECT_EQ(s->row_text(6).substr(0, 9), "  1  God1");
    EXPECT_EQ(s->row_text(7).substr(0, 9), "  3  God3");
}

// The sysop raises a realm's gold from the menu while its caller is in the game on another node
// and takes a turn: neither change is lost.
TEST(RealmEditorScreen, AChangeWhileTheCallerPlaysSurvivesTheirTurn) {
    SetupHarness h;
    const std::string game = h.dir.path();
    ASSERT_EQ(std::system((std::string(VORTH_BIN_DIR) + "/vorthset init " + game + " >/dev/null").c_str()), 0);
    // The drop file is kept outside the game's directory, in a second temporary directory that
    // must outlive both runs of the game.
    TempDir drops;
    const std::string drop = drops.path() + "/door32.sys";
    std::filesystem::copy_file(std::string(VORTH_SOURCE_DIR) + "/tests/fixtures/dropfiles/door32.sys", drop);
    {
        // The first visit creates the realm and must be over, with its exit awaited, before the
        // second begins: the editor needs a realm 1 on disk to open.
        auto first = ChildProcess::on_pty(built_program("vorthelion"), {"1", "--dropfile", drop}, game);
        first.send("y xEy" "war\r y" "m" "Zeus\ry" "Olympus\ry" "    ");
        ASSERT_TRUE(first.expect("turns remaining for today", 10000)) << first.output();
        first.send("qy");
        ASSERT_EQ(first.wait(10000), 0);
    }
    auto caller = ChildProcess::on_pty(built_program("vorthelion"), {"2", "--dropfile", drop}, game);
    caller.send("y xE    ");
    // Waiting for the main screen ensures that the caller is already in the game when the gold is
    // changed. Without the wait the edit might come first and the test would prove nothing.
    ASSERT_TRUE(caller.expect("turns remaining for today", 10000)) << caller.output();

    const int gold = field_number(h.game_dir, 1, "gold");
    // The three Qs leave the form, the list and the menu in turn.
    ASSERT_TRUE(h.run("E1\r" + std::to_string(gold) + "\r100000\rQQQ",
                      [&] { setup_main_menu(*h.door, h.game_dir, h.clock); }));
    // Checked before the caller moves on, so a later wrong value must come from the turn and not
    // from the edit.
    ASSERT_EQ(realm_on_disk(h.game_dir, 1).gold, 100000);

    caller.send("1y" "3\ry" "1\ry" "1\ry" "y ");
    ASSERT_TRUE(caller.expect("9 \x1b[;37mturns remaining", 10000)) << caller.output();
    caller.send("qy");
    ASSERT_EQ(caller.wait(10000), 0);

    const PlayerRecord r = realm_on_disk(h.game_dir, 1);
    EXPECT_EQ(r.turns_left, 9);  // the turn is on disk...
    // ...and so is the editor's gold, with the turn's own income and upkeep on top of it.
    EXPECT_GT(r.gold, 99000);
    // Exactly 100000 would mean that the turn's own income and upkeep had been lost.
    EXPECT_NE(r.gold, 100000);
}

}  // namespace
}  // namespace vorth::test
