#include <gtest/gtest.h>

#include "core/news_files.h"
#include "relations/news.h"
#include "support/door_harness.h"

namespace vorth::test {
namespace {

const std::string kRule(79, '\xc4');

TEST(News, RotationShiftsEveryDayAndStartsToday) {
    VisitHarness h;  // a Tuesday, 22/12/2026
    h.dir.write("NEWS1.DAT", crlf({"`8News for `0Monday`9", kRule.c_str(), "", "monday's item"}));
    h.dir.write("news3.dat", crlf({"`8News for `0Saturday`9", kRule.c_str()}));
    h.dir.write("NEWS7.DAT", crlf({"`8News for `0Wednesday`9", kRule.c_str(), "", "too old"}));
    rotate_news_files(h.visit);
    EXPECT_EQ(h.game_dir.read_lines_required("NEWS2.DAT"),
              (std::vector<std::string>{"`8News for `0Monday`9", kRule, "", "monday's item"}));
    EXPECT_EQ(h.game_dir.read_lines_required("NEWS1.DAT"),
              (std::vector<std::string>{"`8News for `0Tuesday`9 `822/12/2026`9", kRule}));
    // Missing days were started with the weekday they stand for before moving: NEWS4 (four days
    // before a Tuesday is a Friday) became NEWS5.
    EXPECT_EQ(h.game_dir.read_lines_required("NEWS5.DAT")[0], "`8News for `0Friday`9");
    EXPECT_EQ(h.game_dir.read_lines_required("NEWS4.DAT")[0], "`8News for `0Saturday`9");
    EXPECT_EQ(h.game_dir.read_lines_required("NEWS7.DAT")[0], "`8News for `0Wednesday`9");  // was NEWS6
    for (int d = 1; d <= 7; ++d) EXPECT_TRUE(h.game_dir.exists(news_file_name(d)));
    EXPECT_FALSE(h.game_dir.exists("NEWS8.DAT"));
}

TEST(News, WritersAppendWholeItems) {
    VisitHarness h;
    append_news(h.visit, {"`!Zeus `9attacks!", "`9and wins."});
    add_personal_news(h.visit, 4, {"`8You were attacked."});
    add_personal_news(h.visit, 4, {"`8Again."});
    add_personal_news(h.visit, -1, {"nobody"});
    EXPECT_EQ(h.dir.read("NEWS1.DAT"), crlf({"", "`!Zeus `9attacks!", "`9and wins."}));
    EXPECT_EQ(h.dir.read("PLYRNEWS.4"), crlf({"LINE>", "`8You were attacked.", "LINE>", "`8Again."}));
}

TEST(News, MenuShowsAnEmptyDayAndStartsItsFile) {
    VisitHarness h;
    h.set_ansi(true);
    h.type("7");   // six days ago
    h.type(" ");   // the MORE prompt
    h.type("q");
    news_menu(h.visit);
    EXPECT_EQ(h.game_dir.read_lines_required("NEWS7.DAT")[0], "`8News for `0Wednesday`9");
    EXPECT_NE(h.line.output.find("No News Data Available for this date."), std::string::npos);
}

TEST(News, PersonalNewsIsShownOnceAndPausesBetweenItems) {
    VisitHarness h;
    h.visit.player_number = 3;
    std::string items;
    for (int i = 0; i < 20; ++i) items += "LINE>\r\n`8Item " + std::to_string(i) + "\r\n";
    h.dir.write("plyrnews.3", items);
    for (int i = 0; i < 5; ++i) h.type(" ");
    show_personal_news(h.visit);
    EXPECT_FALSE(h.game_dir.exists("PLYRNEWS.3"));
    // Every pause comes right before a rule, so no item is split from its rule.
    const std::string& out = h.line.output;
    std::size_t more = out.find("<MORE>");
    ASSERT_NE(more, std::string::npos);
    std::size_t next_item = out.find("Item ", more);
    std::size_t next_rule = out.find(kRule, more);
    EXPECT_LT(next_rule, next_item);
    EXPECT_NE(out.find("Item 19"), std::string::npos);

    h.type(" ");
    show_personal_news(h.visit);
    EXPECT_NE(h.line.output.find("Nothing has changed since your last visit."), std::string::npos);
}


TEST(News, PersonalNewsCutOffIsKeptFromThePageOnScreen) {
    // Twenty items, six to the first page under the heading and seven to each page after, as many
    // as a 24-row screen shows whole: a hang-up at a pause keeps the page the caller was looking
    // at and everything after it for the next visit, and leaves no scratch file.
    struct Case {
        const char* keys;  // one per pause passed before the line drops
        int first_kept;    // -1: read to the end, nothing kept
    };
    const Case cases[] = {{"", 0}, {" ", 6}, {"  ", 13}, {"   ", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("pauses passed: ") + std::to_string(std::string(c.keys).size()));
        VisitHarness h;
        h.visit.player_number = 3;
        std::string items;
        for (int i = 0; i < 20; ++i) items += "LINE>\r\n`8Item " + std::to_string(i) + "\r\n";
        h.dir.write("PLYRNEWS.3", items);
        for (char k : std::string(c.keys)) h.type(std::string(1, k));
        bool ended = false;
        try {
            show_personal_news(h.visit);
        } catch (const VisitEnded&) {
            ended = true;
        }
        EXPECT_EQ(ended, c.first_kept >= 0);
        EXPECT_TRUE(h.game_dir.list_matching("PNEWS*.TMP").empty());
        if (c.first_kept < 0) {
            EXPECT_FALSE(h.game_dir.exists("PLYRNEWS.3"));
            continue;
        }
        std::string kept;
        for (int i = c.first_kept; i < 20; ++i) kept += "LINE>\r\n`8Item " + std::to_string(i) + "\r\n";
        EXPECT_EQ(h.dir.read("PLYRNEWS.3"), kept);
    }
}

}  // namespace
}  // namespace vorth::test
