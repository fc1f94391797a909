// The built game started as each kind of BBS starts it.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <csignal>

#include "platform/clock.h"
#include "platform/game_dir.h"
#include "setup/game_check.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

constexpr const char* kAnsiQuestion = "Do you have ANSI capabilities?";

// A game directory as the build lays it out, plus a node file and a drop directory.
class GameDirectory : public TempDir {
public:
    GameDirectory() {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(VORTH_BIN_DIR) + "/game"))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), path() + "/" + entry.path().filename().string());
        std::filesystem::create_directory(drop());
    }
    std::string drop() const { return path() + "/drop"; }
    void node_file(int node, const std::string& type_line, const std::string& extra = "") const {
        write("NODE" + std::to_string(node) + ".DAT",
              crlf({"BBSNAME Test Board", type_line.c_str(), ("BBSDROP " + drop() + "/").c_str(), "INTERNAL",
                    "LOCKBAUD 0", "COMPORT 0"}) +
                  extra);
    }
    void drop_file(const std::string& name, const std::string& bytes) const {
        std::ofstream(drop() + "/" + name, std::ios::binary) << bytes;
    }
    std::string log() const { return read("VORTHLN.LOG"); }
};

std::string door_sys(const char* name) {
    std::string text;
    const char* lines[] = {"COM1:", "57600", "8", "1", "57600", "Y", "Y", "Y", "Y", name, "Testville", "555", "555",
                           "pw", "30", "1", "12/22/26", "2700", "45", "GR", "25", "N", "", "", "", "", "", "", "",
                           "", ""};
    for (const char* l : lines) text += std::string(l) + "\r\n";
    return text;
}

std::string pcboard_sys(const char* full_name) {
    std::string bytes(128, ' ');
    bytes.replace(0, 8, "-1 0-1 0");
    bytes[11] = 'Y';
    bytes.replace(18, 5, "57600");
    std::string first = std::string(full_name).substr(0, std::string(full_name).find(' '));
    bytes.replace(25, first.size(), first);
    bytes.replace(84, std::string(full_name).size(), full_name);
    bytes[109] = 45;  // minutes left
    bytes[110] = 0;
    bytes[111] = 1;   // node
    return bytes;
}

std::string pcboard12_sys(const char* full_name) {
    std::string bytes(128, ' ');
    bytes.replace(14, std::string(full_name).size(), full_name);
    bytes.replace(56, 2, "-1");
    for (int at : {72, 76, 80}) bytes.replace(static_cast<std::size_t>(at), 4, std::string("\0\0\x34\x86", 4));  // 45.0 as a BASIC float
    return bytes;
}

struct BbsCase {
    const char* type_line;
    const char* file;
    std::string bytes;
};

TEST(DoorLaunch, EveryBbsTypeReachesTheAnsiQuestionAndLogsTheCaller) {
    const BbsCase cases[] = {
        {"BBSTYPE QBBS", "DORINFO1.DEF",
         crlf({"Test Board", "Sys", "Op", "COM1", "57600 BAUD,N,8,1", " 0", "Ada", "Quill", "Town", "1", "30", "45",
               "-1"})},
        {"BBSTYPE RBBS", "dorinfo1.def",
         lf({"Test Board", "Sys", "Op", "COM1", "57600", " 0", "Ada", "Quill", "Town", "2", "30", "45", "-1"})},
        {"BBSTYPE PCB12", "PCBOARD.SYS", pcboard12_sys("Ada Quill")},
        {"BBSTYPE PCB14", "PCBOARD.SYS", pcboard_sys("Ada Quill")},
        {"BBSTYPE PCB15", "pcboard.sys", pcboard_sys("Ada Quill")},
        {"BBSTYPE WWIV", "CHAIN.TXT",
         crlf({"1", "ada", "Ada Quill", "", "30", "F", "0", "12/22/26", "80", "25", "30", "0", "0", "1", "1",
               "  2700.0", "", "", "", "", "57600", "1", "Test Board", "Sys Op", "12:00", "0", "0", "0", "0", "0",
               "8N1"})},
        {"BBSTYPE PHOENIX", "INFO.BBS", crlf({"Ada Quill", "57600", "1", "30", "FALSE", "", "45", "TRUE"})},
        {"BBSTYPE DOORSYS", "DOOR.SYS", door_sys("Ada Quill")},
        {"BBSTYPE SPITFIRE", "SFDOORS.DAT",
         crlf({"1", "Ada Quill", "pw", "Ada", "57600", "1", "45", "43200", "C:\\SF", "TRUE", "30", "0", "0", "60",
               "12:00", "0", "FALSE", "FALSE", "0", "57600", "FALSE", "1", "1", "1"})},
        {"BBSTYPE 2AM", "JUMPER.DAT",
         crlf({"Test Board", "Sys Op", "Ada Quill", "1", "Ada", "Quill", "Town", "45", "1", "57600", "0", "TRUE",
               "FALSE", "TRUE", "TRUE", "TRUE", "FALSE"})},
        {"BBSTYPE TRIBBS", "TRIBBS.SYS",
         crlf({"1", "Ada Quill", "pw", "30", "N", "Y", "45", "555", "Town", "01/01/90", "1", "1", "57600", "57600",
               "Y", "Y", "Test Board", "Sys Op", "ada"})},
        {"BBSTYPE DOOR32", "door32.sys",
         crlf({"2", "-1", "115200", "Test Board", "1", "Ada Quill", "ada", "30", "45", "1", "1"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type_line);
        GameDirectory game;
        game.node_file(1, c.type_line);
        game.drop_file(c.file, c.bytes);
        auto child = ChildProcess::on_pty(built_program("vorthelion"), {"1"}, game.path());
        ASSERT_TRUE(child.expect(kAnsiQuestion)) << child.output();
        child.hang_up();
        EXPECT_EQ(child.wait(), 0);
        std::string log = game.log();
        EXPECT_NE(log.find("caller Ada Quill"), std::string::npos) << log;
    }
}

TEST(DoorLaunch, TheRealBbsFixturesWork) {
    for (const char* name : {"DOOR.SYS", "door32.sys"}) {
        SCOPED_TRACE(name);
        GameDirectory game;
        game.node_file(1, std::string(name) == "DOOR.SYS" ? "BBSTYPE DOORSYS" : "BBSTYPE DOOR32");
        std::filesystem::copy_file(std::string(VORTH_SOURCE_DIR) + "/tests/fixtures/dropfiles/" + name,
                                   game.drop() + "/" + name);
        auto child = ChildProcess::on_pty(built_program("vorthelion"), {"1"}, game.path());
        ASSERT_TRUE(child.expect(kAnsiQuestion)) << child.output();
        child.hang_up();
        EXPECT_EQ(child.wait(), 0);
        EXPECT_NE(game.log().find("caller Terry Tester"), std::string::npos) << game.log();
    }
}

std::set<std::string> files_of(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(DoorLaunch, BadStartsAreRefusedClearlyAndTouchNothing) {
    // Five of the six lines vorthset writes, all but the BBS type.
    const std::string typeless = crlf({"BBSNAME Test Board", "BBSDROP drop/", "INTERNAL", "LOCKBAUD 0", "COMPORT 0"});
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* type_line;       // a node file of the usual six lines with this type line...
        std::string node_text = {};  // ...or, without one, NODE1.DAT exactly as this
        const char* drop_name = nullptr;
        std::string drop = {};
        const char* message = "";
    } cases[] = {
        {"corrupt drop file", {"1"}, "BBSTYPE DOORSYS", {}, "DOOR.SYS", "COM1:\r\n\x01\x02garbage", "DOOR.SYS"},
        {"missing drop file", {"1"}, "BBSTYPE WWIV", {}, nullptr, "", "CHAIN.TXT"},
        {"node file of an unset node", {"1"}, "BBSTYPE SET THIS!", {}, nullptr, "", "unknown BBS type"},
        {"node file missing", {"7"}, nullptr, {}, nullptr, "", "NODE7.DAT"},
        {"empty node file", {"1"}, nullptr, "", nullptr, "", "NODE1.DAT names no BBS type"},
        {"node file of garbage lines", {"1"}, nullptr, "\x01\x02\r\nzzz\r\n\xff\xfe BBS\r\nBBSTYPE\r\n", nullptr, "",
         "NODE1.DAT names no BBS type"},
        {"node file without its type line", {"1"}, nullptr, typeless, "DOOR.SYS", door_sys("Ada Quill"),
         "NODE1.DAT names no BBS type"},
        {"node file without its drop directory", {"1"}, nullptr,
         crlf({"BBSNAME Test Board", "BBSTYPE DOORSYS", "INTERNAL", "LOCKBAUD 0", "COMPORT 0"}), "DOOR.SYS",
         door_sys("Ada Quill"), "NODE1.DAT names no drop file directory"},
        {"path in the node argument", {"../x"}, nullptr, {}, nullptr, "", "not a node number"},
        {"letters in the node argument", {"1a"}, nullptr, {}, nullptr, "", "not a node number"},
        {"a huge node number", {"123456"}, nullptr, {}, nullptr, "", "not a node number"},
    };
    const std::string realms(2 * 14836, '\x07');  // whatever is in it must stay as it is
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameDirectory game;
        if (c.type_line) game.node_file(1, c.type_line);
        else if (c.args[0] == "1") game.write("NODE1.DAT", c.node_text);
        if (c.drop_name) game.drop_file(c.drop_name, c.drop);
        game.write("PLAYER.DAT", realms);
        auto before = files_of(game.path());
        auto child = ChildProcess::on_pty(built_program("vorthelion"), c.args, game.path());
        ASSERT_TRUE(child.expect(c.message)) << child.output();
        child.send("x");  // the caller has read it: no need to wait out the pause
        int code = child.wait(2000);
        EXPECT_GT(code, 0);
        EXPECT_EQ(child.output().find(kAnsiQuestion), std::string::npos);
        EXPECT_EQ(child.output().find("Please enter your name"), std::string::npos);
        EXPECT_EQ(game.read("PLAYER.DAT"), realms);
        auto after = files_of(game.path());
        after.erase("VORTHLN.LOG");  // the refusal is logged; nothing else changes
        EXPECT_EQ(after, before);
        const std::string log = game.log();
        EXPECT_NE(log.find("refused: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

// A sysop trying the program in a shell gets its lines and nothing else: no visit, no log, no file.
TEST(DoorLaunch, HelpListsTheCommandLineAndTouchesNothing) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"3", "--help"}}) {
        SCOPED_TRACE(args.back());
        GameDirectory game;
        auto before = files_of(game.path());
        auto child = ChildProcess::on_pty(built_program("vorthelion"), args, game.path());
        EXPECT_EQ(child.wait(2000), 0);
        EXPECT_NE(child.output().find("vorthelion N --dropfile PATH"), std::string::npos) << child.output();
        EXPECT_NE(child.output().find("--maintenance"), std::string::npos);
        EXPECT_EQ(child.output().find(kAnsiQuestion), std::string::npos);
        EXPECT_EQ(files_of(game.path()), before);
    }
}

TEST(DoorLaunch, ARefusalStaysOnTheCallersScreenAFewSeconds) {
    GameDirectory game;
    auto child = ChildProcess::on_pty(built_program("vorthelion"), {"4"}, game.path());
    ASSERT_TRUE(child.expect("Cannot find the node file NODE4.DAT")) << child.output();
    // The BBS clears the screen the moment the door ends: it must not end at once.
    EXPECT_TRUE(child.running_after(2000));
    EXPECT_EQ(child.wait(6000), 1);  // and it does not wait for a key for ever
}

TEST(DoorLaunch, ARefusalGoesToTheLogTheNodeFileNames) {
    const std::pair<std::string, const char*> cases[] = {
        {"BBSTYPE SET THIS!\r\nLOGFILE DOORS.LOG\r\n", "unknown BBS type"},  // the log is named below the bad line
        {"BBSTYPE DOORSYS\r\nBBSDROP drop\r\nLOGFILE DOORS.LOG\r\n", "DOOR.SYS"},
        {"BBSNAME Test Board\r\nLOGFILE DOORS.LOG\r\n", "names no BBS type"},
    };
    for (const auto& [node_text, message] : cases) {
        SCOPED_TRACE(message);
        GameDirectory game;
        game.write("NODE1.DAT", node_text);
        auto child = ChildProcess::on_pty(built_program("vorthelion"), {"1"}, game.path());
        ASSERT_TRUE(child.expect(message)) << child.output();
        child.send("x");
        EXPECT_EQ(child.wait(2000), 1);
        ASSERT_TRUE(game.exists("DOORS.LOG"));
        EXPECT_NE(game.read("DOORS.LOG").find(std::string("refused: ")), std::string::npos);
        EXPECT_NE(game.read("DOORS.LOG").find(message), std::string::npos);
        EXPECT_FALSE(game.exists("VORTHLN.LOG"));
    }
}

TEST(DoorLaunch, TheLogNamesTheDropFileThatWasRead) {
    GameDirectory game;
    game.node_file(2, "BBSTYPE QBBS");
    const std::string dorinfo = crlf({"Test Board", "Sys", "Op", "COM1", "57600 BAUD,N,8,1", " 0", "Ada", "Quill",
                                      "Town", "1", "30", "45", "-1"});
    game.drop_file("DORINFO2.DEF", dorinfo);
    auto child = ChildProcess::on_pty(built_program("vorthelion"), {"2"}, game.path());
    ASSERT_TRUE(child.expect(kAnsiQuestion)) << child.output();
    child.hang_up();
    EXPECT_EQ(child.wait(), 0);
    const std::string log = game.log();
    EXPECT_NE(log.find("caller Ada Quill via " + game.drop() + "/DORINFO2.DEF,"), std::string::npos) << log;
    EXPECT_EQ(log.find("DORINFO1.DEF"), std::string::npos) << log;
}

TEST(DoorLaunch, SocketFromDoor32IsTheCallersLine) {
    GameDirectory game;
    game.node_file(2, "BBSTYPE DOOR32");
    game.drop_file("DOOR32.SYS", crlf({"2", "5", "115200", "Test Board", "1", "Ada Quill", "ada", "30", "45", "1", "2"}));
    auto child = ChildProcess::on_socket(built_program("vorthelion"), {"2"}, game.path(), 5);
    ASSERT_TRUE(child.expect(kAnsiQuestion)) << child.output() << child.console();
    // A telnet client's negotiation must not count as a key; its CR NUL is one Enter.
    child.send("\xff\xfd\x01\xff\xfb\x03");
    child.send(std::string("\r\0", 2));
    ASSERT_TRUE(child.expect("\x1b[2J")) << child.output();  // the answer took us on to the title art
    child.send("x");
    ASSERT_TRUE(child.expect("nter the game")) << child.output();
    child.send("q");
    EXPECT_EQ(child.wait(), 0);
    EXPECT_NE(game.log().find("over its socket"), std::string::npos) << game.log();
}

// Every way out of a visit ends it through its exit, and the log says which it was.
TEST(DoorLaunch, HangUpAndTerminationEndTheVisitThroughItsExit) {
    constexpr int kQuit = -1;
    const std::pair<int, const char*> ways[] = {
        {0, "Carrier Dropped, returning to BBS."},
        {SIGHUP, "Carrier Dropped, returning to BBS."},
        {SIGTERM, "Ended by the system"},
        {kQuit, "Quit to the BBS."},
    };
    for (const auto& [how, expected] : ways) {
        SCOPED_TRACE(how);
        GameDirectory game;
        game.node_file(1, "BBSTYPE DOORSYS");
        game.drop_file("DOOR.SYS", door_sys("Ada Quill"));
        auto child = ChildProcess::on_pty(built_program("vorthelion"), {"1"}, game.path());
        ASSERT_TRUE(child.expect(kAnsiQuestion));
        if (how == 0) {
            child.hang_up();
        } else if (how == kQuit) {
            child.send("y");
            child.send("x");
            ASSERT_TRUE(child.expect("nter the game")) << child.output();
            child.send("q");
        } else {
            child.signal(how);
        }
        EXPECT_EQ(child.wait(), 0);
        const std::string log = game.log();
        EXPECT_NE(log.find(std::string("node 1: ") + expected), std::string::npos) << log;
        EXPECT_EQ(log.find(expected), log.rfind(expected)) << "logged twice: " << log;
    }
}

// A repair rewrites files wholesale, so it must find out that a caller is playing, and go ahead
// once that caller has left.
TEST(DoorLaunch, ARepairIsRefusedWhileAVisitRunsAndGoesAheadAfter) {
    GameDirectory game;
    game.node_file(1, "BBSTYPE DOORSYS");
    game.drop_file("DOOR.SYS", door_sys("Ada Quill"));
    const FixedClock clock({2026, 12, 24});
    auto child = ChildProcess::on_pty(built_program("vorthelion"), {"1"}, game.path());
    ASSERT_TRUE(child.expect(kAnsiQuestion));
    const RepairResult during = repair_game(GameDir(game.path()), clock);
    EXPECT_TRUE(during.refused);
    EXPECT_NE(during.message.find("a visit is running"), std::string::npos) << during.message;
    child.hang_up();
    EXPECT_EQ(child.wait(), 0);
    EXPECT_FALSE(repair_game(GameDir(game.path()), clock).refused);
}

// A board that numbers its nodes by connection can have no node file for each: the drop file comes
// from the command line, and a node file, when there is one, still adds its settings.
TEST(DoorLaunch, TheDropFileNamedOnTheCommandLineNeedsNoNodeFile) {
    for (bool with_node_file : {false, true}) {
        SCOPED_TRACE(with_node_file);
        GameDirectory game;
        std::filesystem::create_directories(game.drop() + "/node7");
        const std::string drop = game.drop() + "/node7/door32.sys";
        std::filesystem::copy_file(std::string(VORTH_SOURCE_DIR) + "/tests/fixtures/dropfiles/door32.sys", drop);
        // Its BBSTYPE and BBSDROP point elsewhere: the command line wins over them.
        if (with_node_file) game.write("NODE7.DAT", "BBSTYPE WWIV\r\nBBSDROP /nowhere\r\nMAXTIME 5\r\n");
        auto child = ChildProcess::on_pty(built_program("vorthelion"), {"7", "--dropfile", drop}, game.path());
        ASSERT_TRUE(child.expect(kAnsiQuestion)) << child.output();
        child.send("y");
        child.send("x");
        ASSERT_TRUE(child.expect("nter the game")) << child.output();
        child.send("q");
        EXPECT_EQ(child.wait(), 0);
        const std::string log = game.log();
        EXPECT_NE(log.find("caller Terry Tester via " + drop + ","), std::string::npos) << log;
        if (with_node_file) {
            EXPECT_NE(log.find(", 5 minutes left"), std::string::npos) << log;
        }
    }
}

TEST(DoorLaunch, ADropFileNamedOnTheCommandLineIsRefusedLikeAnyOther) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"7", "-d", "drop/door32.sys"}, "drop/door32.sys: not found"},
        {{"7", "-d", "drop/caller.txt"}, "cannot tell the drop file's type"},
        {{"7", "-d", "drop/DOOR.SYS"}, "drop/DOOR.SYS"},  // there, but corrupt
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        GameDirectory game;
        game.drop_file("DOOR.SYS", "COM1:\r\n\x01\x02garbage");
        auto child = ChildProcess::on_pty(built_program("vorthelion"), args, game.path());
        ASSERT_TRUE(child.expect(message)) << child.output();
        child.send("x");
        EXPECT_GT(child.wait(2000), 0);
        EXPECT_EQ(child.output().find(kAnsiQuestion), std::string::npos);
        EXPECT_NE(game.log().find(message), std::string::npos) << game.log();
    }
}

TEST(DoorLaunch, IdleCallerIsSentBackToTheBbs) {
    GameDirectory game;
    game.node_file(1, "BBSTYPE DOORSYS", "IDLETIMEOUT 2\r\n");
    game.drop_file("DOOR.SYS", door_sys("Ada Quill"));
    auto child = ChildProcess::on_pty(built_program("vorthelion"), {"1"}, game.path());
    ASSERT_TRUE(child.expect(kAnsiQuestion));
    EXPECT_TRUE(child.expect("Inactivity timeout, returning to BBS.", 6000)) << child.output();
    EXPECT_EQ(child.wait(), 0);
    EXPECT_NE(game.log().find("Inactivity timeout"), std::string::npos);
}

}  // namespace
}  // namespace vorth::test
