#include <gtest/gtest.h>

#include "core/input.h"
#include "core/text.h"
#include "support/door_harness.h"

namespace vorth::test {
namespace {

TEST(Text, ColourCodesBecomeColourChanges) {
    VisitHarness h;
    h.set_ansi(true);
    show_text(h.visit, "`9Take next turn?  (`!Y`9/`!n`9)");
    h.door->flush();
    EXPECT_EQ(h.line.output, "\x1b[0;1;34mTake next turn?  (\x1b[36mY\x1b[34m/\x1b[36mn\x1b[34m)");
    auto screen = h.screen();
    EXPECT_EQ(screen->row_text(1), "Take next turn?  (Y/n)");
    EXPECT_EQ(screen->colour_at(1, 1), 9);
    EXPECT_EQ(screen->colour_at(1, 19), 11);
}

TEST(Text, AsciiModeShowsPlainLightGrey) {
    VisitHarness h;
    show_text(h.visit, "`9Take next turn?  (`!Y`9/`!n`9)");
    h.door->flush();
    EXPECT_EQ(h.line.output, "Take next turn?  (Y/n)");
}

TEST(Text, UnknownAndTrailingCodesVanish) {
    EXPECT_EQ(strip_codes("a`qb`"), "ab");
    EXPECT_EQ(strip_codes("``x"), "x");
    VisitHarness h;
    h.set_ansi(true);
    show_text(h.visit, "`9a`zb`");
    h.door->flush();
    EXPECT_EQ(h.line.output, "\x1b[0;1;34mab");
}

TEST(Text, CentringCountsTwoCharactersPerCode) {
    VisitHarness h;
    h.set_ansi(true);
    h.door->go_to(1, 7);
    show_centred(h.visit, h.door->row(), "`3<`!MORE`3>");
    h.door->flush();
    auto screen = h.screen();
    EXPECT_EQ(screen->text_at(7, 37, 6), "<MORE>");
}

TEST(Text, ScreenHeaderHasTitleCreditAndRule) {
    VisitHarness h;
    h.set_ansi(true);
    screen_header(h.visit, "News");
    show_text(h.visit, "body");
    h.door->flush();
    auto screen = h.screen();
    EXPECT_NE(screen->row_text(1).find("Vorthelion Version 1.03b - News"), std::string::npos);
    EXPECT_EQ(screen->row_text(3), std::string(19, ' ') + std::string(41, '\xc4'));
    EXPECT_EQ(screen->colour_at(3, 20), 5);
    EXPECT_EQ(screen->row_text(4), "body");
}

TEST(Input, KeysAndChoices) {
    VisitHarness h;
    h.type(".\r");
    EXPECT_EQ(read_key(h.visit, 'y'), 'Y');
    h.type("n");
    EXPECT_EQ(read_key(h.visit, 'Y'), 'N');
    EXPECT_EQ(h.visit.last_key, 'N');
    h.type("\r");
    EXPECT_EQ(read_choice(h.visit, "NY"), 'Y');
    h.type("xn");
    EXPECT_EQ(read_choice(h.visit, "NY"), 'N');
}

struct NumberCase {
    const char* what;
    std::int32_t bound;
    const char* keys;
    std::int32_t result;
    const char* shown;  // the field after the last key before Enter; nullptr: not checked
};

TEST(Input, NumberEntry) {
    const NumberCase cases[] = {
        {"5 K shows 5000; Enter offers the bound; Enter takes it", 500, "5K\r\r", 500, nullptr},
        {"2 M K", -1, "2MK\r", 2000000000, nullptr},
        {"a further K would exceed ten characters", -1, "2MKK\r", 2000000000, nullptr},
        {"3 M K: K would leave 32 bits", -1, "3MK\r", 3000000, nullptr},
        {"lower-case multipliers", -1, "4k2\r", 40002, nullptr},
        {"H", -1, "7h\r", 700, nullptr},
        {"multiplier on nothing does nothing", -1, "K5\r", 5, nullptr},
        {"empty entry is 0", 100, "\r", 0, nullptr},
        {"> takes the bound", 1234, ">\r", 1234, nullptr},
        {"< clears to 0", 1234, "99<\r", 0, nullptr},
        {"backspace edits", -1, "129\x08" "5\r", 125, nullptr},
        {"eleventh digit ignored", -1, "12345678901\r", 1234567890, nullptr},
        {"no bound: beyond 32 bits starts again", -1, "9999999999\r42\r", 42, nullptr},
        {"a negative store bounds at 0", -7, "55\r\r", 0, nullptr},
        {"letters ignored", 50, "a1b2\r", 12, nullptr},
    };
    for (const auto& c : cases) {
        VisitHarness h;
        h.type(c.keys);
        EXPECT_EQ(read_number(h.visit, c.bound), c.result) << c.what;
    }
}

TEST(Input, NumberFieldIsRedrawnInPlace) {
    VisitHarness h;
    show_text(h.visit, "Invest: ");
    h.type("5K");
    h.type("\r");
    h.type("\r");
    EXPECT_EQ(read_number(h.visit, 500), 500);
    h.door->flush();
    auto screen = h.screen();
    EXPECT_EQ(screen->row_text(1), "Invest: 500");
    // After "<" a long entry leaves no digits behind.
    VisitHarness g;
    show_text(g.visit, "N: ");
    g.type("12345<\r");
    EXPECT_EQ(read_number(g.visit, -1), 0);
    g.door->flush();
    EXPECT_EQ(g.screen()->row_text(1), "N: 0");
}

TEST(Input, SmallNumbersFitSixteenBits) {
    VisitHarness h;
    h.type("40000\r123\r");
    EXPECT_EQ(read_small_number(h.visit, -1), 123);
    h.type("9K\r\r");
    EXPECT_EQ(read_small_number(h.visit, 300), 300);
}

TEST(Input, TextLinesAreCleanOfControlBytes) {
    VisitHarness h;
    h.type("`4Zeus\x1b[31m\x07 the \xb2Great\r");
    EXPECT_EQ(read_text(h.visit), "`4Zeus the \xb2Great");
}

}  // namespace
}  // namespace vorth::test
