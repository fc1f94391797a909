// The sysop's realm editor: a change goes through the game's range checks and touches one field.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "core/player_record.h"
#include "setup/realm_editor.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

// Checks the editor's rules below its screens, by calling set_realm_field, realm_form and
// realm_list directly and by running the vorthset program. The tests work on small player files
// built from one known realm, and a refusal must give its reason and leave the file as it was.
// Tables of cases start from a new file for each row, so no case depends on an earlier one. The
// last test changes a realm from the shell while the game runs in another process, and there the
// edit must fall between the caller's arrival and their turn.
PlayerRecord zeus() {
    PlayerRecord r;
    r.user_name = "Ada Quill";
    r.god_name = "Zeus";
    r.realm_name = "Olympus";
    r.deity = 3;
    r.land = 25;
    r.people = 5;
    r.gold = 250;
    return r;
}

// A game directory whose player file holds two records: realm 1 is free and realm 2 is Zeus. A
// free record in front makes a mix-up of realm numbers and record indexes show at once.
class EditedGame : public TempDir {
public:
    EditedGame() {
        auto bytes = player_record_layout().encode(zeus());
        // A record of nothing but zero bytes counts as a free slot.
        write("PLAYER.DAT", std::string(kPlayerRecordSize, '\0') + std::string(bytes.begin(), bytes.end()));
    }
    // Takes a realm number counted from 1 and reads the file afresh, so a test sees what is on
    // disk and not a cached copy.
    PlayerRecord realm(int n) const {
        std::vector<std::uint8_t> bytes(kPlayerRecordSize);
        EXPECT_TRUE(GameDir(path()).read_record(kPlayerFile, n - 1, bytes));
        return player_record_layout().decode(bytes);
    }
};

TEST(RealmEditor, ChangesPassTheGamesChecksOrAreRefusedWithTheReason) {
    struct Case {
        int realm;
        const char* field;
        const char* value;
        const char* refusal;  // empty: accepted
    };
    // The cases keep bare pointers, so this string must outlive the table that points into it.
    static const std::string long_name(300, 'x');
    // A refusal is matched by a part of its text. The value 99999999999 is a proper whole number
    // but too large for the gold field, so it gets a different reason from "12x".
    const Case cases[] = {
        {2, "gold", "100000", ""},
        {2, "units[1]", "40", ""},
        {2, "god_name", "Thor", ""},
        {2, "power", "3.5", ""},
        {2, "gold", "-5", "cannot be negative"},
        {2, "gold", "12x", "not a whole number"},
        {2, "gold", "99999999999", "holds"},
        {2, "deity", "24", "deity is 1 to 23"},
        {2, "deity", "0", "deity is 1 to 23"},
        {2, "god_name", long_name.c_str(), "at most"},
        {2, "god_name", "a\x1b[2Jb", "control characters"},
        {2, "units[99]", "1", "elements"},
        {2, "wealth", "1", "no field"},
        {1, "gold", "5", "no realm 1"},  // a free record
        {3, "gold", "5", "no realm 3"},  // past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        EditedGame g;
        const std::string before = g.read("PLAYER.DAT");
        const std::string why = set_realm_field(GameDir(g.path()), c.realm, c.field, c.value);
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(why, "");
            // An accepted change must alter the file, so a new accepted case needs a value that
            // differs from the one Zeus starts with.
            EXPECT_TRUE(g.read("PLAYER.DAT") != before);
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            EXPECT_TRUE(g.read("PLAYER.DAT") == before);
        }
    }
    // One element of an array is set, and then its neighbour and two unrelated fields are checked,
    // to show that the rest of the record survives being rewritten.
    EditedGame g;
    ASSERT_EQ(set_realm_field(GameDir(g.path()), 2, "units[1]", "40"), "");
    PlayerRecord after = g.realm(2);
    EXPECT_EQ(after.units[1], 40);
    EXPECT_EQ(after.units[0], 0);
    EXPECT_EQ(after.gold, 250);
    EXPECT_EQ(after.god_name, "Zeus");
}

// What the game holds a realm to beyond the bytes of its fields: one ruler a deity, names no other
// realm uses and as long as a new realm's, percentages, flags, and links that name a realm.
TEST(RealmEditor, TheGamesOwnRulesHoldForEachChange) {
    struct Case {
        const char* field;
        const char* value;
        const char* refusal;  // empty: accepted
    };
    // Names are compared without regard to case or colour codes, and a god's name is also held
    // against the other realm's land. Links count from 0, so for realm 2 the value 1 means itself
    // and 0 means Hera. A link may be as high as 255 even though this file has only two records.
    const Case cases[] = {
        {"deity", "5", "Love already has a ruler"},
        {"deity", "3", ""},  // its own deity again
        {"deity", "6", ""},
        {"god_name", "HERA", "another realm already uses that name"},
        {"god_name", "`4He`2ra", "another realm already uses that name"},
        {"god_name", "Samos", "another realm already uses that name"},  // the other realm's land
        {"realm_name", "hera", "another realm already uses that name"},
        {"god_name", "Olympus", ""},  // its own land's name is no rival's
        {"god_name", "Abcdefghijklmnop", "at most 15"},
        {"god_name", "`4Abcdefghijklmno", ""},  // colour codes take no room
        {"realm_name", "Abcdefghijklmnopqrs", "at most 18"},
        {"god_name", "", "cannot be empty"},
        {"god_name", "`4", "cannot be empty"},
        {"user_name", "", "cannot be empty"},
        {"realm_name", "", "cannot be empty"},
        {"weapon_name", "", ""},
        {"title", "Goddess", ""},
        {"title", "King", "God or Goddess"},
        {"support", "100", ""},
        {"support", "101", "support is 0 to 100"},
        {"alignment", "101", "alignment is 0 to 100"},
        {"gold_division", "40", ""},
        {"gold_division", "41", "at most 100 percent"},
        {"armour_division", "0", ""},
        {"weapon_division", "71", "at most 100 percent"},
        {"visited_today", "2", "visited_today is 0 to 1"},
        {"castle_owned[3]", "1", ""},
        {"gift_owned[0]", "7", "gift_owned is 0 to 1"},
        {"treaty_partner[4]", "0", ""},
        {"treaty_partner[4]", "-1", ""},
        {"treaty_partner[4]", "1", "no treaty with itself"},
        {"treaty_partner[4]", "256", "-1 (none) or 0 to 255"},
        {"siege_index", "-2", "-1 (none) or 0 to 255"},
        {"besieged_by", "255", ""},
        {"turns_left", "-1", "turns_left is 0 to 32767"},
        {"protection_counter", "-45", ""},
        {"power", "nan", "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        EditedGame g;
        PlayerRecord hera = zeus();
        hera.user_name = "Bea Stone";
        hera.god_name = "Hera";
        hera.realm_name = "Samos";
        hera.deity = 5;
        PlayerRecord own = zeus();
        // The shares add up to exactly 100, so raising gold to 41 makes 101 and is refused, while
        // lowering armour to 0 leaves 70 and passes.
        own.gold_division = 40;
        own.armour_division = 30;
        own.weapon_division = 30;
        std::string bytes;
        // Hera is written first and so is realm 1, the rival. The realm being edited is realm 2.
        for (const PlayerRecord& r : {hera, own}) {
            auto e = player_record_layout().encode(r);
            bytes.append(e.begin(), e.end());
        }
        g.write("PLAYER.DAT", bytes);
        const std::string why = set_realm_field(GameDir(g.path()), 2, c.field, c.value);
        if (std::string(c.refusal).empty()) {
            // The bytes are not required to change here, since some accepted cases, such as deity
            // 3 and gold_division 40, store the value already there.
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            EXPECT_TRUE(g.read("PLAYER.DAT") == bytes);
        }
    }
}

TEST(RealmEditor, TheFormShowsEveryFieldByItsNameAndEscapesControlBytes) {
    EditedGame g;
    PlayerRecord odd = zeus();
    odd.realm_name = "Oly\x1bmpus";
    auto bytes = player_record_layout().encode(odd);
    g.write("PLAYER.DAT", std::string(kPlayerRecordSize, '\0') + std::string(bytes.begin(), bytes.end()));
    const auto form = realm_form(GameDir(g.path()), 2);
    auto has = [&](const std::string& line) { return std::find(form.begin(), form.end(), line) != form.end(); };
    EXPECT_TRUE(has("gold = 250"));
    EXPECT_TRUE(has("god_name = \"Zeus\""));
    // The doubled backslash makes the expected text a backslash followed by x1B, four printable
    // characters in place of the one escape byte.
    EXPECT_TRUE(has("realm_name = \"Oly\\x1Bmpus\""));
    EXPECT_TRUE(has("units[1] = 0"));
    // A realm past the end of the file gives an empty form, not an error.
    EXPECT_TRUE(realm_form(GameDir(g.path()), 3).empty());
    const auto list = realm_list(GameDir(g.path()));
    ASSERT_EQ(list.size(), 1u);  // the free record is not a realm
    EXPECT_NE(list[0].find("Zeus"), std::string::npos);
    EXPECT_EQ(list[0].find('\x1b'), std::string::npos);
}

TEST(RealmEditor, TheShellErasesARealmAsTheGameDoes) {
    EditedGame g;
    g.write("MAIL2.DAT", "x");
    g.write("PLYRNEWS.1", "x");
    auto vorthset = [&](const std::string& args) {
        // The command changes into the game's directory first, because vorthset is given only the
        // realm and the option, with no path.
        const std::string line = "cd " + g.path() + " && " + VORTH_BIN_DIR + "/vorthset edit " + args + " >/dev/null 2>&1";
        // std::system returns a wait status and not the exit code itself, so the code has to be
        // taken out with WEXITSTATUS.
        return WEXITSTATUS(std::system(line.c_str()));
    };
    EXPECT_EQ(vorthset("2 --erase"), 0);
    EXPECT_TRUE(is_free(g.realm(2)));
    EXPECT_EQ(g.realm(2).deity, 0);
    EXPECT_FALSE(g.exists("MAIL2.DAT"));
    EXPECT_FALSE(g.exists("PLYRNEWS.1"));
    const std::string after = g.read("PLAYER.DAT");
    // The second erase finds the record already free and must fail with code 1, as it does for
    // realm 1, which was never in use. Neither may touch the file.
    EXPECT_EQ(vorthset("2 --erase"), 1);  // nothing left to erase
    EXPECT_EQ(vorthset("1 --erase"), 1);
    EXPECT_TRUE(g.read("PLAYER.DAT") == after);
}

// The sysop raises a realm's gold while its caller is in the game on another node and takes a turn:
// neither change is lost.
TEST(RealmEditor, AChangeDuringTheCallersVisitSurvivesTheirTurn) {
    TempDir root;
    const std::string game = root.path() + "/game";
    ASSERT_EQ(std::system((std::string(VORTH_BIN_DIR) + "/vorthset init " + game + " >/dev/null").c_str()), 0);
    const std::string drop = root.path() + "/door32.sys";
    std::filesystem::copy_file(std::string(VORTH_SOURCE_DIR) + "/tests/fixtures/dropfiles/door32.sys", drop);
    {
        // This first visit founds the realm and exits. The block ends before the second visit
        // starts, so the two children never overlap.
        auto first = ChildProcess::on_pty(built_program("vorthelion"), {"1", "--dropfile", drop}, game);
        first.send("y xEy" "war\r y" "m" "Zeus\ry" "Olympus\ry" "    ");
        ASSERT_TRUE(first.expect("turns remaining for today", 10000)) << first.output();
        first.send("qy");
        ASSERT_EQ(first.wait(10000), 0);
    }
    auto caller = ChildProcess::on_pty(built_program("vorthelion"), {"2", "--dropfile", drop}, game);
    caller.send("y xE    ");
    // Once this text appears the caller is in the game, and only then is the shell command run.
    ASSERT_TRUE(caller.expect("turns remaining for today", 10000)) << caller.output();
    const std::string edit = "cd " + game + " && " + VORTH_BIN_DIR + "/vorthset edit 1 gold=100000 >/dev/null";
    ASSERT_EQ(std::system(edit.c_str()), 0);
    // These keys play the turn after the edit is on disk, which is the order in which an older
    // copy held by the game could overwrite it.
    caller.send("1y" "3\ry" "1\ry" "1\ry" "y ");
    ASSERT_TRUE(caller.expect("9 \x1b[;37mturns remaining", 10000)) << caller.output();
    caller.send("qy");
    ASSERT_EQ(caller.wait(10000), 0);

    std::vector<std::uint8_t> bytes(kPlayerRecordSize);
    ASSERT_TRUE(GameDir(game).read_record(kPlayerFile, 0, bytes));
    const PlayerRecord r = player_record_layout().decode(bytes);
    EXPECT_EQ(r.turns_left, 9);            // the turn is on disk...
    // Gold near the old 250 would mean the edit was lost, and exactly 100000 that the turn's
    // income and upkeep were. A result above 99000 but not equal to 100000 shows that both were
    // kept.
    EXPECT_GT(r.gold, 99000);              // ...and so is the editor's gold,
    EXPECT_NE(r.gold, 100000);             // with the turn's own income and upkeep on top of it
}

}  // namespace
}  // namespace vorth::test
