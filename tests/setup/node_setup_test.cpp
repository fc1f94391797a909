// The node files the setup writes and reads, and the node screen that edits them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "setup/node_setup.h"
#include "setup/setup_harness.h"

namespace vorth::test {
namespace {

// Tests the node files at two levels: write_node_config and load_node_config called directly, and
// node_setup driven by typed keys through a SetupHarness. The screen works on a NodeValues that is
// loaded when a node is shown and written when the node is left, so the tests read both the drawn
// rows and the files. Values the loader does not replace stay from the node shown before, which is
// how a new node becomes a copy. Keys that end in Q leave the screen and write the file; without
// it the test sees the screen still open.
const std::string kStartFile = crlf({"BBSNAME Enter BBS Name here", "BBSTYPE SET THIS!",
                                     "BBSDROP Enter DROPFILE path here", "INTERNAL", "LOCKBAUD 0", "COMPORT 0"});

// A missing file gives the single line "<no file>", so a comparison fails with something readable.
std::vector<std::string> lines_of(const SetupHarness& h, const std::string& file) {
    return h.game_dir.read_lines(file).value_or(std::vector<std::string>{"<no file>"});
}

// The node screen run with these keys; the screen is left as the last read found it.
SetupHarness& on_node_screen(SetupHarness& h, const std::string& keys, NodeValues& values) {
    // The result of run is dropped on purpose: the callers pass keys that do not quit, so the
    // input ends with the node screen still up.
    h.run(keys, [&] { node_setup(*h.door, h.game_dir, values); });
    return h;
}

TEST(NodeSetupFile, WritesSixLinesWithCrLfAndLocalAsALoneWord) {
    SetupHarness h;
    write_node_config(h.game_dir, 1, NodeValues{});
    EXPECT_EQ(h.dir.read("NODE1.DAT"), kStartFile);

    // LOCAL is written without the BBSTYPE key, unlike the other types, and the door's own lines
    // follow the six fixed ones.
    NodeValues local;
    local.bbs_type = "LOCAL";
    local.door_lines = {"CHARSET UTF8"};
    write_node_config(h.game_dir, 0, local);
    EXPECT_EQ(lines_of(h, "NODE0.DAT"),
              (std::vector<std::string>{"BBSNAME Enter BBS Name here", "LOCAL", "BBSDROP Enter DROPFILE path here",
                                        "INTERNAL", "LOCKBAUD 0", "COMPORT 0", "CHARSET UTF8"}));
}

TEST(NodeSetupFile, LoadingMatchesKeysInAnyCaseAndKeepsValuesAsWritten) {
    struct Case {
        const char* what;
        std::string file;
        NodeValues expected;
    };
    NodeValues before;  // what was shown before the file was loaded
    // These differ from the start values, so a case can tell a value that was kept from one that
    // was reset.
    before.lock_speed = 9600;
    before.com_port = 3;
    before.driver = "DIGI";
    // Works on a copy of before, so each case names only what loading should change.
    auto with = [&](auto change) {
        NodeValues v = before;
        change(v);
        return v;
    };
    // A text key that is missing turns into NOT VALID!, while a missing speed, port or driver
    // keeps the earlier value. The driver follows the fixed order of words and not that of the
    // file: DIGI wins here although FOSSIL and INTERNAL come after it. COMPORT 70000 becomes 0
    // just as a word does. BBSNAMEX does not count as BBSNAME, and LocalName is a door key, not
    // the lone word LOCAL.
    const Case cases[] = {
        {"every line, keys in mixed case",
         lf({"bbsname The Drowned Bell", "BbsType doorsys", "BBSDROP /bbs/Drop/Node1", "fossil", "LOCKBAUD 38400",
             "comport 2"}),
         with([](NodeValues& v) {
             v.bbs_name = "The Drowned Bell";
             v.bbs_type = "doorsys";
             v.drop_path = "/bbs/Drop/Node1";
             v.driver = "FOSSIL";
             v.lock_speed = 38400;
             v.com_port = 2;
         })},
        {"missing keys read as NOT VALID!, speed and port stay", crlf({"XFOSSIL"}), with([](NodeValues& v) {
             v.bbs_name = v.bbs_type = v.drop_path = "NOT VALID!";
             v.driver = "XFOSSIL";
         })},
        {"a lone LOCAL wins over a BBSTYPE line", crlf({"BBSTYPE QBBS", "local "}),
         with([](NodeValues& v) {
             v.bbs_name = v.drop_path = "NOT VALID!";
             v.bbs_type = "LOCAL";
         })},
        {"the driver word latest in FOSSIL, INTERNAL, DIGI, XFOSSIL wins", crlf({"DIGI", "FOSSIL", "INTERNAL"}),
         with([](NodeValues& v) {
             v.bbs_name = v.bbs_type = v.drop_path = "NOT VALID!";
             v.driver = "DIGI";
         })},
        {"numbers that are not numbers count as 0", crlf({"LOCKBAUD fast", "COMPORT 70000"}),
         with([](NodeValues& v) {
             v.bbs_name = v.bbs_type = v.drop_path = "NOT VALID!";
             v.lock_speed = 0;
             v.com_port = 0;
         })},
        {"the door's own keys are kept, other lines are not",
         crlf({"BBSTYPE DOOR32", "CHARSET UTF8", "SOMETHING ELSE", "LocalName Sys Op", "BBSNAMEX no blank"}),
         with([](NodeValues& v) {
             v.bbs_name = v.drop_path = "NOT VALID!";
             v.bbs_type = "DOOR32";
             v.door_lines = {"CHARSET UTF8", "LocalName Sys Op"};
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetupHarness h;
        // The lower-case name is part of the test: node 4 has to be found whatever the case of its
        // file name.
        h.dir.write("node4.dat", c.file);
        NodeValues v = before;
        load_node_config(h.game_dir, 4, v);
        EXPECT_EQ(v.bbs_name, c.expected.bbs_name);
        EXPECT_EQ(v.bbs_type, c.expected.bbs_type);
        EXPECT_EQ(v.drop_path, c.expected.drop_path);
        EXPECT_EQ(v.driver, c.expected.driver);
        EXPECT_EQ(v.lock_speed, c.expected.lock_speed);
        EXPECT_EQ(v.com_port, c.expected.com_port);
        EXPECT_EQ(v.door_lines, c.expected.door_lines);
    }
}

TEST(NodeSetupFile, RewritingAHandEditedFileKeepsItsValuesAndTheDoorsKeys) {
    SetupHarness h;
    // On rewriting, the line ends become CRLF, idletimeout moves behind the six fixed lines, and
    // the note is lost because it is no key the door knows.
    h.dir.write("NODE2.DAT", lf({"BBSNAME My Board", "BBSTYPE DOOR32", "BBSDROP /home/Bbs/Node2", "FOSSIL",
                                 "idletimeout 90", "# a note", "LOCKBAUD 0", "COMPORT 0", "LOGFILE Logs/Vorth.log"}));
    NodeValues v;
    load_node_config(h.game_dir, 2, v);
    write_node_config(h.game_dir, 2, v);
    EXPECT_EQ(h.dir.read("NODE2.DAT"),
              crlf({"BBSNAME My Board", "BBSTYPE DOOR32", "BBSDROP /home/Bbs/Node2", "FOSSIL", "LOCKBAUD 0",
                    "COMPORT 0", "idletimeout 90", "LOGFILE Logs/Vorth.log"}));
}

// Differs from a file that exists but lacks keys: there the texts become NOT VALID!, here nothing
// is touched.
TEST(NodeSetupFile, AMissingFileIsCreatedEmptyAndTheValuesStay) {
    SetupHarness h;
    NodeValues v;
    v.bbs_name = "Shown Before";
    load_node_config(h.game_dir, 7, v);
    EXPECT_EQ(v.bbs_name, "Shown Before");
    EXPECT_EQ(h.dir.read("NODE7.DAT"), "");
}

TEST(NodeSetupScreen, AFreshNodeShowsTheStartValuesAndQuitWritesThem) {
    SetupHarness quits;
    NodeValues v;
    ASSERT_TRUE(quits.run("Q", [&] { node_setup(*quits.door, quits.game_dir, v); }));
    EXPECT_EQ(quits.dir.read("NODE1.DAT"), kStartFile);

    // A second harness without the Q, because the rows can be read only while the node screen is
    // up.
    SetupHarness h;
    NodeValues fresh;
    auto s = on_node_screen(h, "", fresh).screen();
    EXPECT_EQ(s->text_at(1, 35, 10), "Vorthelion");
    EXPECT_EQ(s->colour_at(1, 35), 12);
    // The rule is 41 cells after 19 blanks, columns 20 to 60, so the colour test below looks at
    // its last cell.
    EXPECT_EQ(s->row_text(3), std::string(19, ' ') + std::string(41, '\xc4'));
    EXPECT_EQ(s->colour_at(3, 60), 5);
    const char* rows[] = {
        "    \xfb [1] Node Number: 1",
        "      [2] BBS Name: Enter BBS Name here",
        "      [3] BBS Software: SET THIS!",
        "      [4] Path to drop file: Enter DROPFILE path here",
        "      [5] Fossil/Internal/Digi: INTERNAL",
        "      [6] Locked Port Speed: 0",
        "      [7] Com Port: Read from DROPFILE",
        "      [<] Previous Node",
        "      [>] Next Node",
        "      [Q] Quit to Main",
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s->row_text(5 + i), rows[i]) << "row " << 5 + i;
    EXPECT_EQ(s->colour_at(5, 5), 15);  // the marker
    // Columns count from 1. In row 6 six blanks put the bracket at 7 and the digit at 8, the label
    // starts at 11, and after "BBS Name: " the value starts at 21.
    EXPECT_EQ(s->colour_at(6, 7), 8);   // [
    EXPECT_EQ(s->colour_at(6, 8), 14);  // 2
    EXPECT_EQ(s->colour_at(6, 11), 9);  // the label
    EXPECT_EQ(s->colour_at(6, 21), 14);  // the value
}

TEST(NodeSetupScreen, EachRowChangesItsLineOfTheFile) {
    struct Case {
        std::string keys;
        std::size_t line;  // 0-based line of NODE1.DAT
        const char* expected;
    };
    const std::string down = kDown;
    // The first key picks a row and the rest answer it. SET THIS! is not in the type list, so the
    // marker starts on row 1: 12 steps down reach the 13th row, LOCAL, and 20 steps stop on Quit,
    // from where one step up is DOOR32. A closing slash or backslash is cut from the path. For the
    // port -1 is kept, but 99999 falls back to 0.
    const Case cases[] = {
        {"2The Drowned Bell\r", 0, "BBSNAME The Drowned Bell"},
        {"3C", 1, "LOCAL"},
        {"3d", 1, "BBSTYPE DOOR32"},
        {"37", 1, "BBSTYPE DOORSYS"},
        {"3A", 1, "BBSTYPE 2AM"},
        {"30", 1, "BBSTYPE SPITFIRE"},
        {"3Q", 1, "BBSTYPE SET THIS!"},
        {"3" + repeat(down, 12) + "\r", 1, "LOCAL"},
        {"3" + repeat(down, 20) + kUp + "\r", 1, "BBSTYPE DOOR32"},
        {repeat(down, 2) + "\r" + down + "\r", 1, "BBSTYPE PCB12"},
        {"4C:\\BBS\\\r", 2, "BBSDROP C:\\BBS"},
        {"4/bbs/Node1/\r", 2, "BBSDROP /bbs/Node1"},
        {"4/bbs/Node1\r", 2, "BBSDROP /bbs/Node1"},
        {"53", 3, "FOSSIL"},
        {"54", 3, "XFOSSIL"},
        {"52", 3, "DIGI"},
        {"5Q", 3, "INTERNAL"},
        {"69", 4, "LOCKBAUD 115200"},
        {"63", 4, "LOCKBAUD 9600"},
        {"72\r", 5, "COMPORT 2"},
        {"7x\r", 5, "COMPORT 0"},
        {"7-1\r", 5, "COMPORT -1"},
        {"799999\r", 5, "COMPORT 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SetupHarness h;
        NodeValues v;
        // The added Q leaves the node screen, which is what writes the file.
        ASSERT_TRUE(h.run(c.keys + "Q", [&] { node_setup(*h.door, h.game_dir, v); }));
        auto lines = lines_of(h, "NODE1.DAT");
        // Guards the index below, which goes up to 5.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[c.line], c.expected);
    }
}

TEST(NodeSetupScreen, TheBbsTypeListHasEveryRowAndDoor32) {
    SetupHarness h;
    NodeValues v;
    // The type comes from the file so that the list opens with its marker on the third row, not
    // the first.
    h.dir.write("NODE1.DAT", crlf({"BBSTYPE WWIV"}));
    on_node_screen(h, "3", v);
    auto s = h.screen();
    const char* rows[] = {
        "      [1] QBBS           (Uses DORINFOx.DEF)", "      [2] PCBOARD12      (Uses PCBOARD.SYS)",
        "    \xfb [3] WWIV           (Uses CHAIN.TXT)",  "      [4] PCBOARD15      (Uses PCBOARD.SYS)",
        "      [5] RBBS16+        (Uses DORINFOx.DEF)", "      [6] PHOENIX        (Uses INFO.BBS)",
        "      [7] WILDCAT        (Uses DOOR.SYS)",    "      [8] PCBOARD14      (Uses PCBOARD.SYS)",
        "      [9] DOORSYS        (Uses DOOR.SYS)",    "      [0] SPITFIRE       (Uses SFDOORS.DAT)",
        "      [A] 2AM-BBS        (Uses JUMPER.DAT)",  "      [B] TRIBBS         (Uses TRIBBS.SYS)",
        "      [C] LOCAL          (Uses No Dropfile)", "      [D] DOOR32         (Uses DOOR32.SYS)",
        "      [Q] Quit to Main",
    };
    EXPECT_EQ(s->row_text(1), std::string(34, ' ') + "Vorthelion");
    for (int i = 0; i < 15; ++i) EXPECT_EQ(s->row_text(5 + i), rows[i]) << "row " << 5 + i;
}

TEST(NodeSetupScreen, TheDriverAndSpeedListsShowTheirRows) {
    // With the start values, INTERNAL and speed 0, the marker belongs on the first row of both
    // lists.
    struct Case {
        const char* key;
        std::vector<const char*> rows;
    } cases[] = {
        {"5",
         {"    \xfb [1] INTERNAL COM ROUTINES", "      [2] DIGIBOARD ROUTINES", "      [3] FOSSIL ROUTINES",
          "      [4] X00 FOSSIL ROUTINES", "      [Q] Quit to Main"}},
        {"6",
         {"    \xfb [1] Port Not Locked", "      [2] 2400", "      [3] 9600", "      [4] 14400", "      [5] 19200",
          "      [6] 38400", "      [7] 57600", "      [8] 64000", "      [9] 115200", "      [Q] Quit to Main"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        SetupHarness h;
        NodeValues v;
        auto s = on_node_screen(h, c.key, v).screen();
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(s->row_text(5 + static_cast<int>(i)), c.rows[i]) << "row " << 5 + i;
    }
}

TEST(NodeSetupScreen, ThePortIsTypedInPlaceUnderANote) {
    SetupHarness h;
    NodeValues v;
    v.com_port = 4;
    h.dir.write("NODE1.DAT", crlf({"COMPORT 4"}));
    // There is no Enter after the 3, so this is the row in the middle of typing.
    auto s = on_node_screen(h, "73", v).screen();
    EXPECT_EQ(s->row_text(16), "NOTE:  Enter 0 to read port from dropfile..");
    EXPECT_EQ(s->colour_at(16, 1), 15);
    // NOTE: and two blanks fill columns 1 to 7, so column 8 is where the second colour begins.
    EXPECT_EQ(s->colour_at(16, 8), 10);
    EXPECT_EQ(s->row_text(11), "    \xfb [7] Com Port: 3");  // the old 4 is gone, the typing shows
}

// A negative number, a word or nothing at all leads to node 0. 99999 is the highest number
// accepted here; 100000, and a number too long for an integer, are refused and node 1 stays.
TEST(NodeSetupScreen, TheNodeNumberTypedAtKeyOne) {
    struct Case {
        const char* typed;
        int shown;  // the node the screen then shows
    } cases[] = {
        {"2", 2}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"", 0}, {"99999", 99999}, {"100000", 1}, {"99999999999999999999", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetupHarness h;
        NodeValues v;
        // The name is typed first, so that there is a change which leaving node 1 has to save and
        // the next node has to take over.
        on_node_screen(h, std::string("2The First\r1") + c.typed + "\r", v);
        auto s = h.screen();
        EXPECT_EQ(s->row_text(5), "    \xfb [1] Node Number: " + std::to_string(c.shown));
        EXPECT_EQ(s->row_text(6), "      [2] BBS Name: The First");
        std::set<std::string> files;
        // Lists the whole directory, so a file made for a refused number would show up.
        for (const auto& e : std::filesystem::directory_iterator(h.dir.path())) files.insert(e.path().filename());
        std::set<std::string> expected{"NODE1.DAT"};
        if (c.shown != 1) {
            // The old node was written before the new one was looked for.
            EXPECT_EQ(lines_of(h, "NODE1.DAT")[0], "BBSNAME The First");
            expected.insert("NODE" + std::to_string(c.shown) + ".DAT");
        } else {
            // The file is empty because showing node 1 created it and the node has not been left
            // since.
            EXPECT_EQ(h.dir.read("NODE1.DAT"), "");  // a refused number writes nothing
        }
        EXPECT_EQ(files, expected);
    }
}

TEST(NodeSetupScreen, ANewNodeStartsAsACopyOfTheNodeShownBefore) {
    SetupHarness h;
    // MAXTIME is a door key outside the six fixed lines, which shows that the copy takes those
    // along too.
    h.dir.write("NODE1.DAT", crlf({"BBSNAME Board One", "BBSTYPE QBBS", "BBSDROP /bbs/one", "DIGI", "LOCKBAUD 2400",
                                   "COMPORT 1", "MAXTIME 30"}));
    NodeValues v;
    on_node_screen(h, ">", v);
    auto s = h.screen();
    // The marker is missing here because it has moved to the Next Node row.
    EXPECT_EQ(s->row_text(5), "      [1] Node Number: 2");
    EXPECT_EQ(s->row_text(6), "      [2] BBS Name: Board One");
    EXPECT_EQ(h.dir.read("NODE2.DAT"), "");  // made on arrival, filled on leaving

    SetupHarness again;
    // By now NODE1.DAT has been rewritten, because > left node 1. The second harness starts from
    // that file and quits on node 2, which writes the copy out in full.
    again.dir.write("NODE1.DAT", h.dir.read("NODE1.DAT"));
    ASSERT_TRUE(again.run(">Q", [&] { node_setup(*again.door, again.game_dir, v); }));
    EXPECT_EQ(again.dir.read("NODE2.DAT"), again.dir.read("NODE1.DAT"));
}

TEST(NodeSetupScreen, PreviousNodeStopsAtNodeZero) {
    SetupHarness h;
    NodeValues v;
    // The path is 1, 2, 1, 0 and again 0: the third < has nowhere to go and must not make a file
    // for a node below zero.
    ASSERT_TRUE(h.run(">" "<" "<" "<" "Q", [&] { node_setup(*h.door, h.game_dir, v); }));
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(h.dir.path())) files.insert(e.path().filename());
    EXPECT_EQ(files, (std::set<std::string>{"NODE0.DAT", "NODE1.DAT", "NODE2.DAT"}));
    auto s = h.screen();
    EXPECT_EQ(s->row_text(5), "      [1] Node Number: 0");
    // Node 0 had no file, so it took over the start values carried along from node 1, and Q wrote
    // them.
    EXPECT_EQ(h.dir.read("NODE0.DAT"), kStartFile);
}

TEST(NodeSetupScreen, TheArrowKeysStayInsideTheList) {
    SetupHarness h;
    NodeValues v;
    // Up from the first row stays there; down past the last stays on Quit, and Enter quits.
    ASSERT_TRUE(h.run(std::string(kUp) + kUp + repeat(kDown, 15) + "\r", [&] { node_setup(*h.door, h.game_dir, v); }));
    auto s = h.screen();
    EXPECT_EQ(s->row_text(5), "      [1] Node Number: 1");
    EXPECT_EQ(s->row_text(14), "    \xfb [Q] Quit to Main");
    EXPECT_EQ(h.dir.read("NODE1.DAT"), kStartFile);
}

}  // namespace
}  // namespace vorth::test
