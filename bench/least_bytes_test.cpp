#include "least_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace vorth::bench {
namespace {

std::size_t least(const std::string& before, const std::string& screen) { return least_bytes(before, screen); }
std::size_t least_on_grey(const std::string& before, const std::string& screen) {
    return least_bytes(before, screen, AfterReset::GreyOnBlack);
}

TEST(LeastBytes, PlainTextAndLineEndsCountAsSent) {
    const std::string text = "Hello, realm\r\n\xc4\xc4\xc4\r\n";
    EXPECT_EQ(least("", text), text.size());
}

TEST(LeastBytes, CursorMovesAndClearsCountAsSent) {
    const std::string text = "\x1b[2J\x1b[H\x1b[12;50Hx\x1b[K";
    EXPECT_EQ(least("", text), text.size());
}

// A move to where the text already left the cursor is not needed; one that ends a pending wrap, or
// from a place terminals disagree on (not yet placed, below row 24, after a clear), is.
TEST(LeastBytes, AMoveToWhereTheCursorIsCostsNothing) {
    const struct {
        const char* what;
        std::string before, screen;
        std::size_t least;
    } cases[] = {
        {"after characters", "\x1b[5;10H", "ab\x1b[5;12Hc", 3},
        {"after a line end", "\x1b[3;1H", "ab\r\n\x1b[4;1Hc", 5},
        {"after a backspace", "\x1b[3;3H", "\b\x1b[3;2Hc", 2},
        {"home after a clear from home", "\x1b[H", "\x1b[2J\x1b[Hx", 5},
        {"the 80th column, where the next character would wrap", "\x1b[5;79H", "ab\x1b[5;80Hc", 10},
        {"not yet placed", "", "\x1b[1;1Hx", 7},
        {"below row 24", "\x1b[24;1H", "\r\n\x1b[25;1Hx", 10},
        {"after a clear away from home", "\x1b[5;5H", "\x1b[2J\x1b[5;5Hx", 11},
        {"a move elsewhere", "\x1b[5;5H", "\x1b[5;6Hx", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(least(c.before, c.screen), c.least) << c.what;
}

TEST(LeastBytes, BoldTurningOnAloneCostsOnlyItsCode) {
    // ESC[1m: the red stays.
    EXPECT_EQ(least("\x1b[0;31m", "a\x1b[1;31mb"), 1 + 4 + 1u);
}

TEST(LeastBytes, ResetToTheTerminalsOwnColoursIsTheBareReset) {
    EXPECT_EQ(least("\x1b[0;1;31m", "\x1b[0mx"), 3 + 1u);
}

TEST(LeastBytes, ForegroundChangeKeepingBoldNeedsOnlyTheColour) {
    EXPECT_EQ(least("\x1b[0;1;31m", "\x1b[1;32mx"), 5 + 1u);
}

TEST(LeastBytes, BoldGoingOffTakesAResetWithTheColour) {
    // ESC[;32m: an empty first parameter is the reset.
    EXPECT_EQ(least("\x1b[0;1;31m", "\x1b[0;32mx"), 6 + 1u);
}

TEST(LeastBytes, AResetMustRestateTheBackground) {
    EXPECT_EQ(least("\x1b[0;1;31;44m", "\x1b[0;32;44mx"), 9 + 1u);
}

TEST(LeastBytes, BoldAlreadyOnIsNotPaidForAgain) {
    EXPECT_EQ(least("\x1b[0;1;31m", "\x1b[0;1;32mx"), 5 + 1u);
    EXPECT_EQ(least("\x1b[0;31m", "\x1b[0;1;32mx"), 7 + 1u);
}

TEST(LeastBytes, GreyIsAColourOfItsOwnNotTheTerminalsDefault) {
    // A caller's terminal need not be grey on black after a reset, so ESC[m would not do.
    EXPECT_EQ(least("\x1b[0;31m", "\x1b[0;37mx"), 5 + 1u);
}

TEST(LeastBytes, WhereAResetIsGreyOnBlackItIsTheShortestWayToGrey) {
    EXPECT_EQ(least_on_grey("\x1b[0;1;31m", "\x1b[0;37mx"), 3 + 1u);
    EXPECT_EQ(least_on_grey("\x1b[0;31m", "\x1b[37mx"), 3 + 1u);
    // Bold grey is a reset and bold; from bold red it is only the colour.
    EXPECT_EQ(least_on_grey("\x1b[0;34m", "\x1b[1;37mx"), 5 + 1u);
    EXPECT_EQ(least_on_grey("\x1b[0;1;31m", "\x1b[37mx"), 5 + 1u);
}

TEST(LeastBytes, WhereAResetIsGreyOnBlackBlackIsNoChange) {
    EXPECT_EQ(least_on_grey("\x1b[0;31m", "\x1b[40mx"), 1u);
    EXPECT_EQ(least("\x1b[0;31m", "\x1b[40mx"), 5 + 1u);
}

TEST(LeastBytes, UnknownColoursTakeAResetFirst) {
    // ESC[;1;31m, one byte less than the ESC[0;1;31m sent.
    EXPECT_EQ(least("", "\x1b[0;1;31mx"), 8 + 1u);
}

TEST(LeastBytes, SeveralChangesBeforeACharacterAreOne) {
    // From red to bold yellow: ESC[1;33m.
    EXPECT_EQ(least("\x1b[0;31m", "\x1b[0m\x1b[1m\x1b[33mx"), 7 + 1u);
}

TEST(LeastBytes, AChangeUndoneBeforeAnythingShowsCostsNothing) {
    EXPECT_EQ(least("\x1b[0;31m", "\x1b[32m\x1b[5;1H\x1b[31mx"), 6 + 1u);
}

TEST(LeastBytes, AChangeSentWithNothingAfterItCostsNothing) { EXPECT_EQ(least("\x1b[0;31m", "x\x1b[32m"), 1u); }

TEST(LeastBytes, AClearShowsTheBackground) { EXPECT_EQ(least("\x1b[0;31m", "\x1b[44m\x1b[2J"), 5 + 4u); }

TEST(LeastBytes, TheStartingColoursAreWhatTheTerminalWasSentLast) {
    // The last change before the screen had nothing drawn in it, but the terminal has it.
    EXPECT_EQ(least("\x1b[0;31mx\x1b[1;32m", "\x1b[1;32my"), 1u);
}

TEST(LeastBytes, SequencesOutsideTheModelCountAsSentAndLeaveTheColoursUnknown) {
    // The 256-colour change as sent; then red on top of an unknown state as sent too.
    EXPECT_EQ(least("\x1b[0;31m", "\x1b[38;5;200mx\x1b[31my"), 11 + 1 + 5 + 1u);
}

TEST(LeastBytes, ASequenceCutShortCountsAsSent) { EXPECT_EQ(least("", "ab\x1b[1;3"), 7u); }

}  // namespace
}  // namespace vorth::bench
