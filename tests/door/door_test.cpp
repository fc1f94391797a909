#include <gtest/gtest.h>

#include <csignal>

#include "door/signals.h"
#include "support/door_harness.h"

namespace vorth::test {
namespace {

int count_of(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

TEST(DoorOutput, SendsAColourChangeOnlyWhenTheColourChanges) {
    DoorHarness h;
    h.door->set_ansi(true);
    h.door->set_colour(9);
    h.door->write("a");
    h.door->set_colour(9);
    h.door->write("b");
    h.door->set_colour(11);
    h.door->set_colour(11);
    h.door->write("c");
    h.door->set_colour(3);  // bright to dim needs a reset
    h.door->write("d");
    h.door->set_colour(2);  // dim to dim: just the colour
    h.door->write("e");
    h.door->flush();
    EXPECT_EQ(h.line.output, "\x1b[0;1;34mab\x1b[36mc\x1b[0;36md\x1b[32me");
    auto screen = h.screen();
    EXPECT_EQ(screen->colour_at(1, 1), 9);
    EXPECT_EQ(screen->colour_at(1, 2), 9);
    EXPECT_EQ(screen->colour_at(1, 3), 11);
    EXPECT_EQ(screen->colour_at(1, 4), 3);
    EXPECT_EQ(screen->colour_at(1, 5), 2);
}

TEST(DoorOutput, AsciiModeSendsNoColourButStillMovesTheCursor) {
    DoorHarness h;
    h.door->set_colour(12);
    h.door->go_to(10, 5);
    h.door->write("x");
    h.door->flush();
    EXPECT_EQ(count_of(h.line.output, "m"), 0);
    EXPECT_EQ(h.screen()->text_at(5, 10, 1), "x");
}

TEST(DoorOutput, OneWritePerScreenNotPerCharacter) {
    DoorHarness h;
    h.door->set_ansi(true);
    h.door->clear_screen();
    for (int row = 1; row <= 20; ++row) {
        h.door->set_colour(row % 15 + 1);
        h.door->write_line("A line of the screen, in its own colour.");
    }
    EXPECT_EQ(h.line.writes, 0);  // nothing sent until the caller is asked something
    h.type("k");
    h.door->read_key();
    EXPECT_EQ(h.line.writes, 1);
}

TEST(DoorOutput, TracksTheCursorThroughTextWrapsAndMoves) {
    DoorHarness h;
    h.door->write("abc");
    EXPECT_EQ(h.door->column(), 4);
    h.door->write("\r\n");
    EXPECT_EQ(h.door->row(), 2);
    EXPECT_EQ(h.door->column(), 1);
    h.door->write(std::string(80, 'x'));  // the terminal waits with the wrap...
    EXPECT_EQ(h.door->row(), 2);
    h.door->write("y");  // ...until the next character
    EXPECT_EQ(h.door->row(), 3);
    EXPECT_EQ(h.door->column(), 2);
    h.door->go_to(0, -4);
    EXPECT_EQ(h.door->column(), 1);
    EXPECT_EQ(h.door->row(), 1);
    h.door->write("\x1b[12;30H");  // as a screen file would move it
    EXPECT_EQ(h.door->row(), 12);
    EXPECT_EQ(h.door->column(), 30);
    h.door->flush();
    auto screen = h.screen();
    EXPECT_EQ(screen->cursor_row(), h.door->row());
    EXPECT_EQ(screen->cursor_column(), h.door->column());
}

TEST(DoorOutput, TranslatesCp437ForUtf8Terminals) {
    DoorSettings settings;
    settings.utf8 = true;
    DoorHarness h(settings);
    h.door->write("\xc4\xdb!");
    h.door->flush();
    EXPECT_EQ(h.line.output, "\xe2\x94\x80\xe2\x96\x88!");
    EXPECT_EQ(h.door->column(), 4);
}

TEST(DoorOutput, ScreenFilesAndTheirAbsence) {
    DoorHarness h;
    h.dir.write("TITLE1.ANS", "\x1b[2J\x1b[1;1H\x1b[1;31mTitle\x1a SAUCE junk");
    h.door->set_ansi(true);
    h.door->set_colour(12);
    h.door->show_file("title1.ans");  // found whatever the case
    h.door->set_colour(12);           // the file changed colours; the door must say so again
    h.door->write_line("!");
    h.door->show_file("title9.ans");
    h.door->flush();
    EXPECT_EQ(h.line.output.find("SAUCE"), std::string::npos);
    auto screen = h.screen();
    EXPECT_EQ(screen->row_text(1), "Title!");
    EXPECT_EQ(screen->colour_at(1, 6), 12);
    EXPECT_EQ(screen->row_text(2), "File title9.ans missing - please inform sysop");
}

TEST(DoorInput, ReadLineEditsAndDropsControlBytes) {
    DoorHarness h;
    h.type("ab\x01\x1b[Ac\x08\x08z`4\xb0\r\n");
    EXPECT_EQ(h.door->read_line(), "az`4\xb0");
    h.type(std::string(300, 'q') + "\r");
    EXPECT_EQ(h.door->read_line().size(), 255u);
}

TEST(DoorInput, KeyWaitingIsTrueOnlyWhenAKeyIs) {
    DoorHarness h;
    h.line.hang_up_when_done = false;
    EXPECT_FALSE(h.door->key_waiting());
    h.type("x");
    EXPECT_TRUE(h.door->key_waiting());
    EXPECT_EQ(h.door->read_key(), 'x');
}

TEST(DoorEnd, HangUpMidPromptEndsTheVisitOnce) {
    DoorHarness h;
    h.type("a");
    EXPECT_EQ(h.door->read_key(), 'a');
    try {
        h.door->read_key();  // the script is over: the line drops
        FAIL() << "no end of visit";
    } catch (const VisitEnded& e) {
        EXPECT_EQ(e.reason(), EndReason::CarrierLost);
    }
    EXPECT_TRUE(h.door->ended());
    h.door->write("after the end");  // an exit handler may still write: it goes nowhere
    h.door->flush();
    EXPECT_EQ(h.line.output.find("after the end"), std::string::npos);
}

TEST(DoorEnd, DeadLineOnOutputIsACarrierLoss) {
    DoorHarness h;
    h.line.refuse_writes = true;
    h.door->write("hello");
    try {
        h.door->flush();
        FAIL() << "no end of visit";
    } catch (const VisitEnded& e) {
        EXPECT_EQ(e.reason(), EndReason::CarrierLost);
    }
}

TEST(DoorEnd, TimeLimitWarnsThenEnds) {
    DoorSettings settings;
    settings.seconds_left = 5 * 60;
    settings.idle_seconds = 0;
    DoorHarness h(settings);
    h.line.hang_up_when_done = false;  // the caller is there but types nothing
    try {
        h.door->read_key();
        FAIL() << "no end of visit";
    } catch (const VisitEnded& e) {
        EXPECT_EQ(e.reason(), EndReason::TimeUp);
    }
    auto screen = h.screen();
    EXPECT_NE(screen->find_row("You have 2 minutes left."), 0);
    EXPECT_NE(screen->find_row("Your time is up, returning to BBS."), 0);
    EXPECT_GE(h.clock.monotonic_ms(), 5 * 60 * 1000);
}

TEST(DoorEnd, IdleCallerIsWarnedThenSentBack) {
    DoorSettings settings;
    settings.idle_seconds = 300;
    DoorHarness h(settings);
    h.line.hang_up_when_done = false;
    try {
        h.door->read_key();
        FAIL() << "no end of visit";
    } catch (const VisitEnded& e) {
        EXPECT_EQ(e.reason(), EndReason::Idle);
    }
    EXPECT_NE(h.screen()->find_row("Are you still there?"), 0);
    EXPECT_GE(h.clock.monotonic_ms(), 300 * 1000);
    EXPECT_LT(h.clock.monotonic_ms(), 302 * 1000);
}

TEST(DoorEnd, AKeyResetsTheIdleClock) {
    DoorSettings settings;
    settings.idle_seconds = 100;
    DoorHarness h(settings);
    h.line.hang_up_when_done = false;
    h.clock.advance_ms(90 * 1000);
    h.type("x");
    EXPECT_EQ(h.door->read_key(), 'x');
    h.clock.advance_ms(90 * 1000);  // 180 s since start, 90 since the key
    h.type("y");
    EXPECT_EQ(h.door->read_key(), 'y');
}

TEST(DoorEnd, SignalsEndTheVisit) {
    install_door_signals();
    for (auto [number, reason] : {std::pair{SIGHUP, EndReason::CarrierLost}, {SIGTERM, EndReason::Terminated}}) {
        DoorHarness h;
        h.line.hang_up_when_done = false;
        std::raise(number);
        try {
            h.door->read_key();
            ADD_FAILURE() << "no end of visit for signal " << number;
        } catch (const VisitEnded& e) {
            EXPECT_EQ(e.reason(), reason);
        }
        clear_door_signal();
    }
}

}  // namespace
}  // namespace vorth::test
