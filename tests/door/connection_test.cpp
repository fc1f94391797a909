#include "door/connection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace vorth::test {
namespace {

// A terminal as a BBS gives one to the door: the door on the pty's own end, the caller on the other.
struct PtyPair {
    PtyPair() { ok = ::openpty(&caller, &door, nullptr, nullptr, nullptr) == 0; }
    ~PtyPair() {
        if (caller >= 0) ::close(caller);
        if (door >= 0) ::close(door);
    }
    bool ok = false;
    int caller = -1, door = -1;
};

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The door's longest wait is the terminal's own: the read must still wait that long for a key,
// take one the moment it comes, and tell a hang-up from a wait that ran out.
TEST(TerminalLine, AWaitForAKeyEndsOnTheKeyTheTimeOrTheHangUp) {
    struct Case {
        const char* what;
        bool non_blocking;  // the BBS left the descriptor so
        std::function<void(PtyPair&)> caller;
        ReadResult result;
        std::string got;
        double at_least_ms, at_most_ms;
    };
    const Case cases[] = {
        {"nothing typed", false, [](PtyPair&) {}, ReadResult::Timeout, "", kLineWaitMs * 0.9, kLineWaitMs * 1.5},
        {"nothing typed, non-blocking", true, [](PtyPair&) {}, ReadResult::Timeout, "", kLineWaitMs * 0.9,
         kLineWaitMs * 1.5},
        {"a key meanwhile", false,
         [](PtyPair& p) {
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
             ASSERT_EQ(::write(p.caller, "k", 1), 1);
         },
         ReadResult::Data, "k", 40, kLineWaitMs * 0.5},
        {"the caller hangs up", false,
         [](PtyPair& p) {
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
             ::close(p.caller);
             p.caller = -1;
         },
         ReadResult::Closed, "", 40, kLineWaitMs * 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        ASSERT_TRUE(pty.ok);
        if (c.non_blocking) ::fcntl(pty.door, F_SETFL, ::fcntl(pty.door, F_GETFL) | O_NONBLOCK);
        ReadResult result;
        std::string got;
        double took = 0;
        {
            StdioConnection line(pty.door, pty.door);
            ASSERT_TRUE(line.is_tty());
            std::thread caller(c.caller, std::ref(pty));
            const auto start = std::chrono::steady_clock::now();
            result = line.read(got, kLineWaitMs);
            took = ms_since(start);
            caller.join();
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(got, c.got);
        EXPECT_GE(took, c.at_least_ms);
        EXPECT_LE(took, c.at_most_ms);
    }
}

// Raw, with the output as the door wrote it (it sends its own CR LF), for as long as the door has
// the terminal; then as it was.
TEST(TerminalLine, TheTerminalIsRawWhileTheDoorHasItAndAsItWasAfter) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok);
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.door, &before), 0);
    {
        StdioConnection line(pty.door, pty.door);
        termios during{};
        ASSERT_EQ(::tcgetattr(pty.door, &during), 0);
        EXPECT_EQ(during.c_oflag & OPOST, 0u);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
        ASSERT_TRUE(line.write("a\nb"));
        char shown[8] = {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(::read(pty.caller, shown, sizeof shown), 3);
        EXPECT_EQ(std::string(shown), "a\nb");
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.door, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

}  // namespace
}  // namespace vorth::test
