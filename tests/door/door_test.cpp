#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "door/signals.h"
#include "support/door_harness.h"

namespace vorth::test {
namespace {

int count_of(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// A caller's terminal of its own height that answers what it is asked, as a real one would.
class AnsweringTerminal final : public Connection {
public:
    AnsweringTerminal(VtermScreen& screen, FixedClock& clock) : screen_(screen), clock_(clock) {}
    ReadResult read(std::string& out, int timeout_ms) override {
        std::string answers = screen_.take_answers();
        if (!answers.empty()) {
            out += answers;
            return ReadResult::Data;
        }
        if (timeout_ms > 0) clock_.advance_ms(timeout_ms);
        return ReadResult::Timeout;
    }
    bool write(std::string_view bytes) override {
        screen_.feed(bytes);
        ++writes;
        return true;
    }
    int writes = 0;

private:
    VtermScreen& screen_;
    FixedClock& clock_;
};

struct AnsweredDoor {
    AnsweredDoor(int terminal_rows, int drop_file_rows) : clock(test_date()), screen(terminal_rows, 80) {
        auto line = std::make_unique<AnsweringTerminal>(screen, clock);
        terminal = line.get();
        DoorSettings settings;
        settings.screen_rows = drop_file_rows;
        door = std::make_unique<Door>(std::move(line), clock, settings, GameDir(dir.path()));
    }
    TempDir dir;
    FixedClock clock;
    VtermScreen screen;
    AnsweringTerminal* terminal = nullptr;
    std::unique_ptr<Door> door;
};

// Every key the door has for the game, up to the Enter a test types to end them.
std::string keys_until_enter(Door& door) {
    std::string keys;
    for (int key = door.read_key(); key != kKeyEnter; key = door.read_key()) keys += static_cast<char>(key);
    return keys;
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
    EXPECT_EQ(h.line.output, "\x1b[;1;34mab\x1b[36mc\x1b[;36md\x1b[32me");
    auto screen = h.screen();
    EXPECT_EQ(screen->colour_at(1, 1), 9);
    EXPECT_EQ(screen->colour_at(1, 2), 9);
    EXPECT_EQ(screen->colour_at(1, 3), 11);
    EXPECT_EQ(screen->colour_at(1, 4), 3);
    EXPECT_EQ(screen->colour_at(1, 5), 2);
}

// Each colour change is the shortest sequence from what the terminal was last left in, and goes out
// only once something is drawn in it.
TEST(DoorOutput, ColourChangesAreTheShortestFromTheTerminalsColours) {
    struct Case {
        const char* what;
        std::function<void(Door&)> draw;
        std::string sent;
        int colour_of_x;  // the PC colour the x shows in
    };
    const std::vector<Case> cases = {
        {"changes with nothing drawn between are one", [](Door& d) {
             d.set_colour(3);
             d.set_colour(12);
             d.write("x");
         }, "\x1b[;1;31mx", 12},
        {"a change undone before anything shows is none", [](Door& d) {
             d.set_colour(14);
             d.write("a");
             d.set_colour(2);
             d.set_colour(14);
             d.write("x");
         }, "\x1b[;1;33max", 14},
        {"a change with nothing drawn after it is not sent", [](Door& d) {
             d.write("x");
             d.set_colour(9);
         }, "x", 7},
        {"bold alone when only bold turns on", [](Door& d) {
             d.set_colour(2);
             d.write("a");
             d.set_colour(10);
             d.write("x");
         }, "\x1b[;32ma\x1b[1mx", 10},
        {"a screen's own colours are followed, not reset", [](Door& d) {
             d.show_screen("\x1b[0;1;31ma");
             d.set_colour(12);
             d.write("x");
         }, "\x1b[0;1;31max", 12},
        {"from a screen's dim colour, bold alone", [](Door& d) {
             d.show_screen("\x1b[m\x1b[32ma");
             d.set_colour(10);
             d.write("x");
         }, "\x1b[m\x1b[32ma\x1b[1mx", 10},
        {"a screen's blink takes a reset", [](Door& d) {
             d.show_screen("\x1b[0;5;31ma");
             d.set_colour(12);
             d.write("x");
         }, "\x1b[0;5;31ma\x1b[;1;31mx", 12},
        {"a screen's colour stands until the game asks for one", [](Door& d) {
             d.set_colour(14);
             d.show_screen("\x1b[32ma");
             d.write("x");
         }, "\x1b[;1;33m\x1b[32max", 10},
        {"a background asked for goes out before the clear it paints", [](Door& d) {
             d.set_colour(7);
             d.write("a");
             d.set_background(1);
             d.clear_screen();
             d.write("x");
         }, "\x1b[;37ma\x1b[44m\x1b[2J\x1b[Hx", 7},
        {"back to black after a reset needs no code", [](Door& d) {
             d.set_colour(15);
             d.set_background(4);
             d.write("a");
             d.set_colour(7);
             d.set_background(0);
             d.write("x");
         }, "\x1b[;1;37;41ma\x1b[;37mx", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DoorHarness h;
        h.door->set_ansi(true);
        c.draw(*h.door);
        h.door->flush();
        EXPECT_EQ(h.line.output, c.sent);
        auto screen = h.screen();  // the x was drawn last, just left of the cursor
        EXPECT_EQ(screen->colour_at(screen->cursor_row(), screen->cursor_column() - 1), c.colour_of_x);
    }
}

// However the terminal was left, by the game's own changes or by a screen file's codes, each
// character shows in the colours asked for it: a long walk through them on one door, so that
// changes worked out earlier are met again from every kind of state.
TEST(DoorOutput, EveryCharacterShowsInItsColoursWhateverCameBefore) {
    const char* const screen_codes[] = {"\x1b[0m", "\x1b[m", "\x1b[1;31m", "\x1b[34m", "\x1b[44m", "\x1b[5m",
                                        "\x1b[0;1;33;42m", "\x1b[22m", "\x1b[39;49m", "\x1b[7m", ""};
    DoorHarness h;
    h.door->set_ansi(true);
    // Few colours, so that the same change comes again from many states.
    const int foregrounds[] = {3, 7, 9, 15}, backgrounds[] = {0, 4};
    std::mt19937 random(25);
    struct Asked {
        int foreground, background;
    };
    std::vector<Asked> asked;
    for (int i = 0; i < 640; ++i) {
        h.door->show_screen(screen_codes[random() % std::size(screen_codes)]);
        const Asked a{foregrounds[random() % 4], backgrounds[random() % 2]};
        if (random() % 4 == 0) h.door->set_colour(static_cast<int>(random() % 16));  // changed again before use
        h.door->set_colour(a.foreground);
        h.door->set_background(a.background);
        h.door->go_to(i % 80 + 1, i / 80 + 1);
        h.door->write("x");
        asked.push_back(a);
    }
    h.door->flush();
    const auto screen = h.screen();
    for (int i = 0; i < static_cast<int>(asked.size()); ++i) {
        SCOPED_TRACE("character " + std::to_string(i));
        EXPECT_EQ(screen->colour_at(i / 80 + 1, i % 80 + 1), asked[static_cast<std::size_t>(i)].foreground);
        EXPECT_EQ(screen->background_at(i / 80 + 1, i % 80 + 1), asked[static_cast<std::size_t>(i)].background);
    }
}

// Start-up leaves some of its work until the caller has the first screen: it must still be done,
// once, whatever comes first.
TEST(DoorOutput, WorkLeftForTheFirstOutputRunsOnceAfterIt) {
    struct Case {
        const char* what;
        bool output_before;  // something went out before the work was handed over
        bool output_after;
        int runs_before_finish;
    } cases[] = {
        {"handed over before any output", false, true, 1},
        {"handed over once output went out", true, true, 1},
        {"no output ever", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DoorHarness h;
        int runs = 0;
        std::size_t sent_when_run = 0;
        if (c.output_before) {
            h.door->write("first");
            h.door->flush();
        }
        h.door->after_first_output([&] {
            ++runs;
            sent_when_run = h.line.output.size();
        });
        if (!c.output_before) {
            EXPECT_EQ(runs, 0);
        }
        if (c.output_after) {
            h.door->write("question");
            h.door->flush();
            EXPECT_GT(sent_when_run, 0u);  // the caller had it to read first
            h.door->write("more");
            h.door->flush();
        }
        EXPECT_EQ(runs, c.runs_before_finish);
        h.door->finish(std::nullopt);
        EXPECT_EQ(runs, 1);
    }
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

// Runs of text are followed whole, not a character at a time: wherever a run starts and however
// far it goes, the door must put the cursor where the terminal does, wrap and all.
TEST(DoorOutput, TheCursorFollowsRunsOfTextAcrossTheWrap) {
    struct Case {
        int column;  // where the first run starts, on row 3
        std::vector<std::string> runs;
    } cases[] = {
        {1, {std::string(79, 'a')}},
        {1, {std::string(80, 'a')}},
        {1, {std::string(81, 'a')}},
        {70, {std::string(10, 'b')}},
        {70, {std::string(11, 'b')}},
        {71, {std::string(10, 'b'), "c"}},
        {75, {std::string(5, 'd'), std::string(6, 'e')}},
        {1, {std::string(160, 'f'), "g"}},
        {41, {std::string(40, ' '), std::string(40, 'h'), "i"}},
        {80, {"j", "k"}},
        {78, {"lm\r\nno", std::string(85, 'p')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from column " + std::to_string(c.column) + ", " + std::to_string(c.runs.size()) + " runs");
        DoorHarness h;
        h.door->set_ansi(true);
        h.door->go_to(c.column, 3);
        for (const auto& run : c.runs) {
            if (run.find('\r') != std::string::npos) h.door->show_screen(run);
            else h.door->write(run);
            h.door->flush();
            auto screen = h.screen();
            EXPECT_EQ(h.door->row(), screen->cursor_row()) << run.size();
            EXPECT_EQ(h.door->column(), screen->cursor_column()) << run.size();
        }
    }
}

TEST(DoorOutput, TracksTheCursorThroughTextWrapsAndMoves) {
    DoorHarness h;
    h.door->set_ansi(true);
    h.door->write("abc");
    EXPECT_EQ(h.door->column(), 4);
    h.door->write_line();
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
    h.door->show_screen("\x1b[12;30H");  // as a screen file would move it
    EXPECT_EQ(h.door->row(), 12);
    EXPECT_EQ(h.door->column(), 30);
    h.door->flush();
    auto screen = h.screen();
    EXPECT_EQ(screen->cursor_row(), h.door->row());
    EXPECT_EQ(screen->cursor_column(), h.door->column());
}

TEST(DoorOutput, TextReachesTheTerminalAsCharactersOnly) {
    struct Case {
        std::string text;
        std::string sent;  // in either mode: the text had no colour for ANSI to add
    };
    const Case cases[] = {
        {"Evil\x1b[2J\x1b[6n", "Evil[2J[6n"},
        {"\x1b]0;pwned\x07Mordor", "]0;pwnedMordor"},
        {"in\x0e the \x0fline set", "in the line set"},
        {"cr\rlf\nff\ftab\tbs\bdel\x7f", "crlffftabbsdel"},
        {std::string("nul\0!", 5), "nul!"},
        {"\xc4\xdb\x80\xff", "\xc4\xdb\x80\xff"},  // CP437's own characters stay
    };
    for (bool ansi : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE((ansi ? "ANSI: " : "plain: ") + c.sent);
            DoorHarness h;
            h.door->set_ansi(ansi);
            h.door->write(c.text);
            EXPECT_EQ(h.door->column(), 1 + static_cast<int>(c.sent.size()));
            h.door->write_line(c.text);
            h.door->flush();
            EXPECT_EQ(h.line.output, c.sent + c.sent + "\r\n");
        }
    }
}

TEST(DoorOutput, TranslatesCp437ForUtf8Terminals) {
    struct Case {
        const char* what;
        std::function<void(Door&)> draw;
        std::string sent;
        int column;
    };
    const std::vector<Case> cases = {
        {"PC characters and ASCII", [](Door& d) { d.write("\xc4\xdb!"); }, "\xe2\x94\x80\xe2\x96\x88!", 4},
        {"ASCII around and between them", [](Door& d) { d.write("ab\xc4" "cd\xdb\xdb" "ef"); },
         "ab\xe2\x94\x80" "cd\xe2\x96\x88\xe2\x96\x88" "ef", 10},
        {"a run that lost a control byte", [](Door& d) { d.write("a\x01\xc4" "b"); }, "a\xe2\x94\x80" "b", 4},
        {"a line end after them", [](Door& d) { d.write_line("\xdb"); }, "\xe2\x96\x88\r\n", 1},
        {"a screen's own bytes", [](Door& d) {
             d.set_ansi(true);
             d.show_screen("\x1b[1m\xb0x");
         }, "\x1b[1m\xe2\x96\x91x", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DoorSettings settings;
        settings.utf8 = true;
        DoorHarness h(settings);
        c.draw(*h.door);
        h.door->flush();
        EXPECT_EQ(h.line.output, c.sent);
        EXPECT_EQ(h.door->column(), c.column);
    }
}

// Output the game wrote a while ago goes out while it keeps writing, without waiting for a key: a
// long piece of work between writes must not leave the caller looking at half a screen.
TEST(DoorOutput, OldOutputIsSentWithoutWaitingForAKey) {
    DoorHarness h;
    h.door->write("Working");
    h.clock.advance_ms(500);
    for (int i = 0; i < 40; ++i) h.door->write(".");
    EXPECT_GE(h.line.writes, 1);
    EXPECT_EQ(h.line.output.substr(0, 7), "Working");
    DoorHarness fresh;  // output just written waits for the screen to be done
    fresh.door->write("Working");
    for (int i = 0; i < 40; ++i) fresh.door->write(".");
    EXPECT_EQ(fresh.line.writes, 0);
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

TEST(DoorInput, WaitForKeyFlushesWaitsNoLongerThanAskedAndLeavesTheKey) {
    DoorHarness h;
    h.line.hang_up_when_done = false;
    h.door->write("round one");
    const int reads_before = h.line.reads;
    EXPECT_FALSE(h.door->wait_for_key(20));
    EXPECT_NE(h.line.output.find("round one"), std::string::npos);  // seen while it waited
    EXPECT_EQ(h.clock.monotonic_ms(), 20);
    EXPECT_LE(h.line.reads - reads_before, 2) << "spun instead of waiting";
    h.type("+");
    EXPECT_TRUE(h.door->wait_for_key(5000));
    EXPECT_EQ(h.clock.monotonic_ms(), 20) << "went on waiting after the key came";
    EXPECT_EQ(h.door->read_key(), '+');
    EXPECT_FALSE(h.door->wait_for_key(0));
}

TEST(DoorInput, WaitForKeyNoticesAHangUp) {
    DoorHarness h;
    EXPECT_THROW(h.door->wait_for_key(20), VisitEnded);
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

TEST(DoorEnd, WhatHappensWhileSayingGoodbyeDoesNotChangeWhyTheVisitEnded) {
    install_door_signals();
    struct Case {
        const char* what;
        bool line_dead;
        int signal;
    };
    const Case cases[] = {
        {"the line drops as the message goes out", true, 0},
        {"the BBS asks for the line back meanwhile", false, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DoorHarness h;
        h.door->write("Gold: 100");
        h.clock.advance_ms(500);  // output old enough to be sent with the next byte written
        h.line.refuse_writes = c.line_dead;
        if (c.signal) std::raise(c.signal);
        try {
            h.door->end_visit(EndReason::TimeUp);
        } catch (const VisitEnded& e) {
            EXPECT_EQ(e.reason(), EndReason::TimeUp);
        }
        clear_door_signal();
        EXPECT_TRUE(h.door->ended());
        if (!c.line_dead) {
            EXPECT_NE(h.screen()->find_row("Your time is up, returning to BBS."), 0);
        }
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

struct HeightCase {
    int terminal_rows;
    int drop_file_rows;
    int believed_rows;
};

TEST(DoorScreenRows, TheTerminalSaysHowTallItIs) {
    const HeightCase cases[] = {
        {25, 24, 25},
        {50, 24, 50},
        {24, 25, 24},
        {8, 24, 24},  // too short to believe
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("a terminal of " + std::to_string(c.terminal_rows) + " rows");
        AnsweredDoor a(c.terminal_rows, c.drop_file_rows);
        a.door->write("Do you have ANSI?  (Y/n) ");
        a.door->set_ansi(true);
        a.door->write("Yes");
        a.door->detect_screen_rows();
        EXPECT_EQ(a.door->screen_rows(), c.believed_rows);
        EXPECT_EQ(a.terminal->writes, 1);  // the question and nothing between its parts
        if (c.believed_rows == c.terminal_rows) {
            EXPECT_EQ(a.clock.monotonic_ms(), 0);  // no waiting for an answer that came
        }
        a.door->write("!");
        a.door->flush();
        EXPECT_EQ(a.screen.row_text(1), "Do you have ANSI?  (Y/n) Yes!");  // the cursor came back
        EXPECT_EQ(a.screen.cursor_column(), a.door->column());
    }
}

TEST(DoorScreenRows, AnInPlaceEditAfterAScrollLandsOnItsRow) {
    AnsweredDoor a(25, 24);
    a.door->set_ansi(true);
    a.door->detect_screen_rows();
    for (int i = 0; i < 30; ++i) a.door->write_line("Turn report");
    a.door->write("Gold: 100");
    a.door->go_to(7, a.door->row());
    a.door->write("250");
    a.door->flush();
    EXPECT_EQ(a.screen.row_text(25), "Gold: 250");
    EXPECT_EQ(a.screen.row_text(24), "Turn report");
    EXPECT_EQ(a.door->row(), a.screen.cursor_row());
}

TEST(DoorScreenRows, WithoutAnAnswerTheDropFileHeightStays) {
    for (auto [drop_file_rows, believed] : {std::pair{30, 30}, {0, 24}}) {
        DoorSettings settings;
        settings.screen_rows = drop_file_rows;
        DoorHarness h(settings);
        h.line.hang_up_when_done = false;
        h.door->set_ansi(true);
        h.door->detect_screen_rows();
        EXPECT_EQ(h.door->screen_rows(), believed);
        EXPECT_GE(h.clock.monotonic_ms(), 300);
        EXPECT_LE(h.clock.monotonic_ms(), 500);
        h.type("x");
        EXPECT_EQ(h.door->read_key(), 'x');
    }
}

struct AnswerCase {
    const char* what;
    std::vector<std::string> arriving;  // each piece one read
    int believed_rows;
    std::string keys;
};

TEST(DoorScreenRows, TheAnswerIsNeverTyping) {
    const AnswerCase cases[] = {
        {"keys typed before and after", {"n", "\x1b[25;80Ry", "es"}, 25, "nyes"},
        {"an answer in pieces", {"\x1b[2", "5;", "80R"}, 25, ""},
        {"a lone Escape key first", {"\x1b", "\x1b[43;80R"}, 43, ""},
        {"answers not to be believed", {"\x1b[1;2R", "\x1b[999;999R", "a\x1b[5;80Rb"}, 24, "ab"},
    };
    for (const auto& c : cases) {
        DoorHarness h;
        h.line.hang_up_when_done = false;
        for (const auto& piece : c.arriving) h.type(piece);
        h.door->set_ansi(true);
        h.door->detect_screen_rows();
        h.type("\r");
        EXPECT_EQ(keys_until_enter(*h.door), c.keys) << c.what;
        EXPECT_EQ(h.door->screen_rows(), c.believed_rows) << c.what;
    }
}

TEST(DoorScreenRows, ALateAnswerIsStillTakenAndStillNoTyping) {
    DoorHarness h;
    h.line.hang_up_when_done = false;
    h.door->set_ansi(true);
    h.door->detect_screen_rows();
    EXPECT_EQ(h.door->screen_rows(), 24);
    h.type("a\x1b[43;80Rb\r");
    EXPECT_EQ(keys_until_enter(*h.door), "ab");
    EXPECT_EQ(h.door->screen_rows(), 43);
    h.door->go_to(1, 40);  // a row the old height would not allow
    EXPECT_EQ(h.door->row(), 40);
}

TEST(DoorScreenRows, APlainCallerIsNotAsked) {
    DoorHarness h;
    h.door->detect_screen_rows();
    h.door->flush();
    EXPECT_EQ(h.line.output, "");
    EXPECT_EQ(h.clock.monotonic_ms(), 0);
}

TEST(DoorPlain, NoEscapeSequenceBeforeOrAfterTheAnsiQuestion) {
    for (bool said_no : {false, true}) {
        SCOPED_TRACE(said_no ? "after answering no" : "before the question");
        DoorSettings settings;
        settings.seconds_left = 100;  // a time warning comes with the first key
        DoorHarness h(settings);
        h.dir.write("TITLE1.ANS", "\x1b[2J\x1b[1;33mTitle\x1b[0m\r\n");
        if (said_no) {
            h.door->set_ansi(true);
            h.door->set_ansi(false);
        }
        h.door->clear_screen();
        h.door->set_colour(14);
        h.door->set_background(1);
        h.door->write("Menu");
        h.door->clear_to_end_of_line();
        h.door->go_to(50, 1);
        h.door->go_to(1, 3);
        h.door->show_file("title1.ans");
        h.door->show_screen("a\x1b[1;31mb");
        h.door->write("c\x1b[1;31md");
        h.type("k");
        EXPECT_EQ(h.door->read_key(), 'k');
        h.door->finish(std::nullopt);
        EXPECT_EQ(h.line.output.find('\x1b'), std::string::npos);
        EXPECT_NE(h.line.output.find("Title\r\nabc[1;31md"), std::string::npos);
        EXPECT_NE(h.line.output.find("minute"), std::string::npos);
    }
}

struct PlainMoveCase {
    const char* what;
    std::string before;
    int column, row;
    std::string sent;
    int then_column, then_row;
};

TEST(DoorPlain, MovesAreLineEndsSpacesAndBackspaces) {
    const PlainMoveCase cases[] = {
        {"right on the row", "ab", 10, 1, "       ", 10, 1},
        {"down and right", "ab", 5, 3, "\r\n\r\n    ", 5, 3},
        {"left on the row", "abcdefghij", 4, 1, "\b\b\b\b\b\b\b", 4, 1},
        {"left from the 80th column", std::string(80, 'x'), 75, 1, "\b\b\b\b\b", 75, 1},
        {"down from the 80th column", std::string(80, 'x'), 1, 2, "\r\n", 1, 2},
        {"up becomes the next line", "\r\n\r\n\r\nxy", 4, 2, "\r\n   ", 4, 5},
        {"where it is already", "ab", 3, 1, "", 3, 1},
    };
    for (const auto& c : cases) {
        DoorHarness h;
        h.door->show_screen(c.before);
        h.door->flush();
        const std::size_t mark = h.line.output.size();
        h.door->go_to(c.column, c.row);
        h.door->flush();
        EXPECT_EQ(h.line.output.substr(mark), c.sent) << c.what;
        EXPECT_EQ(h.door->column(), c.then_column) << c.what;
        EXPECT_EQ(h.door->row(), c.then_row) << c.what;
        auto screen = h.screen();
        EXPECT_EQ(screen->cursor_column(), c.then_column) << c.what;
        EXPECT_EQ(screen->cursor_row(), c.then_row) << c.what;
    }
}

TEST(DoorPlain, ClearingIsAFormFeedAndTheRestOfALineIsLeftAlone) {
    for (auto [before, sent] : {std::pair<std::string, std::string>{"", "\f"}, {"Menu", "\r\n\f"}}) {
        DoorHarness h;
        h.door->write(before);
        h.door->clear_to_end_of_line();
        h.door->clear_screen();
        h.door->flush();
        EXPECT_EQ(h.line.output, before + sent);
        EXPECT_EQ(h.door->column(), 1);
        EXPECT_EQ(h.door->row(), 1);
    }
}

TEST(DoorPlain, SequencesInScreensAreLeftOutEvenSplitOverTwo) {
    DoorHarness h;
    h.door->show_screen("a\x1b[1;31mb\x1b");
    h.door->show_screen("[0mc\x1b" "7d\x1b(Be\x1b[12;30Hf");
    h.door->flush();
    EXPECT_EQ(h.line.output, "abcdef");
    EXPECT_EQ(h.door->column(), 7);
    EXPECT_EQ(h.door->row(), 1);
}

struct WayOut {
    const char* what;
    DoorSettings settings;
    std::function<std::optional<EndReason>(DoorHarness&)> leave;
    bool caller_there = true;
};

std::optional<EndReason> wait_for_the_end(DoorHarness& h) {
    try {
        h.door->read_key();
    } catch (const VisitEnded& e) {
        return e.reason();
    }
    ADD_FAILURE() << "no end of visit";
    return std::nullopt;
}

DoorSettings with_time(std::int64_t seconds_left, int idle_seconds) {
    DoorSettings settings;
    settings.seconds_left = seconds_left;
    settings.idle_seconds = idle_seconds;
    return settings;
}

TEST(DoorEnd, EveryWayOutGivesTheBbsItsDefaultColour) {
    install_door_signals();
    const WayOut ways[] = {
        {"quit", {}, [](DoorHarness&) { return std::optional<EndReason>{}; }},
        {"time up", with_time(60, 0), wait_for_the_end},
        {"idle", with_time(3600, 300), wait_for_the_end},
        {"terminated", {},
         [](DoorHarness& h) {
             std::raise(SIGTERM);
             auto reason = wait_for_the_end(h);
             clear_door_signal();
             return reason;
         }},
        {"carrier lost", {},
         [](DoorHarness& h) {
             h.line.hang_up_when_done = true;
             return wait_for_the_end(h);
         },
         false},
    };
    for (const auto& way : ways) {
        for (bool ansi : {true, false}) {
            SCOPED_TRACE(std::string(way.what) + (ansi ? " in ANSI" : " in plain"));
            DoorHarness h(way.settings);
            h.line.hang_up_when_done = false;
            h.door->set_ansi(ansi);
            h.door->set_colour(14);
            h.door->set_background(1);
            h.door->write("Gold");
            auto reason = way.leave(h);
            const std::size_t sent_by_then = h.line.output.size();
            h.door->set_colour(10);  // the exit handler writes whatever happened
            h.door->write("Saved");
            h.door->finish(reason);
            if (!way.caller_there) {
                EXPECT_EQ(h.line.output.size(), sent_by_then);
            } else if (!ansi) {
                EXPECT_EQ(h.line.output.find('\x1b'), std::string::npos);
            } else {
                EXPECT_TRUE(h.line.output.ends_with("\x1b[0m")) << h.line.output;
                auto screen = h.screen();
                const int row = screen->cursor_row(), column = screen->cursor_column();
                screen->feed("z");  // the BBS's next word
                EXPECT_EQ(screen->colour_at(row, column), 7);
                EXPECT_FALSE(screen->bold_at(row, column));
            }
        }
    }
}

}  // namespace
}  // namespace vorth::test
