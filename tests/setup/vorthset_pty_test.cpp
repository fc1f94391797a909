// The built vorthset on a terminal, as a sysop runs it at the console.
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "core/game_settings.h"
#include "door/signals.h"
#include "platform/clock.h"
#include "platform/game_dir.h"
#include "setup/setup_program.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/vterm_screen.h"

namespace vorth::test {
namespace {

constexpr const char* kMenuShown = "<--- DO FIRST!";

std::string record_of(const GameSettings& s) {
    auto bytes = game_settings_layout().encode(s);
    return std::string(bytes.begin(), bytes.end());
}

ChildProcess start(const TempDir& dir) {
    auto child = ChildProcess::on_pty(built_program("vorthset"), {}, dir.path());
    EXPECT_TRUE(child.expect(kMenuShown)) << child.output();
    return child;
}

TEST(VorthsetProgram, AnEmptyDirectoryRunAndQuit) {
    TempDir dir;
    auto child = start(dir);
    child.send("S");
    ASSERT_TRUE(child.expect("Read from DROPFILE")) << child.output();
    child.send("Q");
    child.send("Q");
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(dir.read("GAME.DAT"), record_of(GameSettings{}));
    EXPECT_EQ(dir.read("NODE1.DAT"), crlf({"BBSNAME Enter BBS Name here", "BBSTYPE SET THIS!",
                                           "BBSDROP Enter DROPFILE path here", "INTERNAL", "LOCKBAUD 0", "COMPORT 0"}));
    // The console is left blank and in its plain colours.
    const std::string& out = child.output();
    const auto end = out.rfind("\x1b[2J\x1b[H");
    ASSERT_NE(end, std::string::npos);
    std::string after = out.substr(end + 7);
    for (const char* reset : {"\x1b[0m", "\x1b[m"})
        if (auto at = after.find(reset); at != std::string::npos) after.erase(at, std::string(reset).size());
    EXPECT_EQ(after.find_first_not_of("\r\n"), std::string::npos) << out.substr(end);
    // Grey goes out just before the clear, in whatever form is shortest from the colour before it.
    ASSERT_GE(end, 3u);
    EXPECT_EQ(out.substr(end - 3, 3), "37m") << out.substr(end >= 20 ? end - 20 : 0);
}

TEST(VorthsetProgram, RealArrowKeySequencesMoveTheMarker) {
    TempDir dir;
    dir.write("PLAYER.DAT", "realms");
    auto child = start(dir);
    child.send("\x1b[B\x1b[B\r");  // down to New Game
    ASSERT_TRUE(child.expect("Reset All Data files")) << child.output();
    child.send("y");
    ASSERT_TRUE(child.expect("MORE")) << child.output();
    child.send(" ");
    child.send("\x1b[A\r");  // up to Game Settings
    ASSERT_TRUE(child.expect("Quit back to Main")) << child.output();
    child.send("1");
    ASSERT_TRUE(child.expect("Acceptable Ranges are")) << child.output();
    child.send("20\rQ");
    child.send("\x1bOB\x1bOB\x1bOB\r");  // the other form of the down key, past Edit Realms, to Quit
    EXPECT_EQ(child.wait(), 0) << child.output();
    EXPECT_FALSE(dir.exists("PLAYER.DAT"));
    EXPECT_EQ(dir.read("CRIER.DAT"), "");
    GameSettings expected;
    expected.turns_per_day = 20;
    EXPECT_EQ(dir.read("GAME.DAT"), record_of(expected));
}

TEST(VorthsetProgram, ClosingTheConsoleLeavesTheSettingsAsTheyWere) {
    TempDir dir;
    GameSettings mine;
    mine.protection_turns = 7;
    dir.write("GAME.DAT", record_of(mine));
    auto child = start(dir);
    child.send("GR");
    ASSERT_TRUE(child.expect("Reset to Default Values")) << child.output();
    child.hang_up();
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(dir.read("GAME.DAT"), record_of(mine));
}

TEST(VorthsetProgram, ATerminationSignalEndsItInPlainColours) {
    TempDir dir;
    auto child = start(dir);
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait(), 0);
    child.expect("\x1b[0m", 1000);
    const std::string& out = child.output();
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[0m\r\n");
}

// In-process, so the terminal's settings can be looked at after the run.
class Console {
public:
    Console() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
        ::tcgetattr(slave_, &before_);
    }
    ~Console() {
        ::close(master_);
        ::close(slave_);
    }
    void type(const std::string& keys) const { EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    // Reads what the program wrote until `text` shows up.
    bool wait_for(const std::string& text) {
        for (int tries = 0; tries < 50 && output_.find(text) == std::string::npos; ++tries) drain(100);
        return output_.find(text) != std::string::npos;
    }
    void drain(int timeout_ms) {
        pollfd p{master_, POLLIN, 0};
        char buffer[4096];
        while (::poll(&p, 1, timeout_ms) > 0) {
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(n));
            timeout_ms = 0;
        }
    }
    bool settings_restored() const {
        termios now{};
        ::tcgetattr(slave_, &now);
        return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_lflag == before_.c_lflag &&
               now.c_cflag == before_.c_cflag;
    }
    int slave() const { return slave_; }
    const std::string& output() const { return output_; }

private:
    int master_ = -1, slave_ = -1;
    termios before_{};
    std::string output_;
};

TEST(VorthsetProgram, TheConsoleGetsItsSettingsBackHoweverItEnds) {
    FixedClock clock(CalendarDate{});
    {
        SCOPED_TRACE("quit");
        TempDir dir;
        Console console;
        console.type("Q");
        EXPECT_EQ(run_vorthset(GameDir(dir.path()), clock, {console.slave(), console.slave(), 2}), 0);
        EXPECT_TRUE(console.settings_restored());
    }
    {
        SCOPED_TRACE("file error");
        TempDir dir;
        dir.write("GAME.DAT", "short");
        Console console;
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        EXPECT_EQ(run_vorthset(GameDir(dir.path()), clock, {console.slave(), console.slave(), err[1]}), 1);
        EXPECT_TRUE(console.settings_restored());
        ::close(err[1]);
        char buffer[256] = {};
        ssize_t n = ::read(err[0], buffer, sizeof buffer - 1);
        ::close(err[0]);
        EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0),
                  "vorthset: cannot read a whole record from GAME.DAT\n");
    }
    {
        SCOPED_TRACE("terminated");
        TempDir dir;
        Console console;
        int code = -1;
        std::thread runner([&] { code = run_vorthset(GameDir(dir.path()), clock, {console.slave(), console.slave(), 2}); });
        EXPECT_TRUE(console.wait_for(kMenuShown)) << console.output();  // by then the signal is the door's to note
        ::pthread_kill(runner.native_handle(), SIGTERM);
        runner.join();
        clear_door_signal();
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(console.settings_restored());
    }
}

}  // namespace
}  // namespace vorth::test
