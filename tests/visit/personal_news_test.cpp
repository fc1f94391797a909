// The news a caller finds on entering, such as the reports of battles fought against them while
// they were away: every line of it is on screen at some pause, none scrolls away unread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_day.h"
#include "core/player_store.h"
#include "support/game_fixture.h"
#include "support/realms.h"
#include "support/vterm_screen.h"

namespace vorth::test {
namespace {

// A battle report as the game writes one: the item mark, then its lines.
std::vector<std::string> report(int n, int lines) {
    std::vector<std::string> item{"LINE>"};
    for (int i = 1; i <= lines; ++i) item.push_back("`9Report " + std::to_string(n) + " line " + std::to_string(i) + ".");
    return item;
}

TEST(PersonalNews, EveryLineIsOnScreenAtSomePause) {
    struct Case {
        const char* what;
        int rows;
        std::vector<int> item_lines;
    };
    const Case cases[] = {
        {"two battle reports on 24 rows", 24, {11, 13}},
        {"three battle reports on 25 rows", 25, {11, 13, 12}},
        {"many one-line items", 24, std::vector<int>(20, 1)},
        {"a short item after a long one", 24, {16, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        h.line.answers_rows = c.rows;
        game_under_way_today(h);
        PlayerRecord me = living_realm("Ada Quill", "Zeus", "Olympus");
        me.visited_today = 1;
        put_realm(h.visit, 0, me);
        std::vector<std::string> news;
        std::vector<std::string> expected;
        for (std::size_t n = 0; n < c.item_lines.size(); ++n) {
            for (const auto& line : report(static_cast<int>(n) + 1, c.item_lines[n])) {
                news.push_back(line);
                if (line != "LINE>") expected.push_back(line.substr(2));
            }
        }
        h.game_dir.write_lines(personal_news_file(0), news);
        // Past the mail check, then a key for every pause the news may make.
        h.play("y xE " + std::string(12, ' '));

        std::vector<std::string> seen;
        for (std::size_t mark : h.line.read_marks) {
            VtermScreen screen(c.rows, 80);
            screen.feed(h.line.output.substr(0, mark));
            seen.push_back(screen.dump());
        }
        for (const auto& line : expected) {
            bool shown = false;
            for (const auto& screen : seen) shown = shown || screen.find(line) != std::string::npos;
            EXPECT_TRUE(shown) << "scrolled away unread: " << line;
        }
    }
}

}  // namespace
}  // namespace vorth::test
