// What a caller sees while typing a letter: the screen keeps pace with the line being typed, so the
// words on it are the words that will be sent.
#include <gtest/gtest.h>

#include <string>

#include "core/game_day.h"
#include "support/game_fixture.h"
#include "support/realms.h"
#include "support/vterm_screen.h"

namespace vorth::test {
namespace {

// ANSI yes, a key after the title art, Enter, and the MORE prompts of the mail check and the entry;
// then Messages, Write, realm 2 and on into the editor.
const std::string kToTheEditor = "y xE  " "81" "2\ry\r";

struct Writer : GameHarness {
    Writer() {
        game_under_way_today(*this);
        PlayerRecord me = living_realm("Ada Quill", "Zeus", "Olympus");
        me.visited_today = 1;
        me.protection_counter = 5;
        put_realm(visit, 0, me);
        put_realm(visit, 1, living_realm("Bo Vine", "Hera", "Argos"));
    }
    // The screen when the script ran out, rows from the editor's separator on.
    std::string typed_rows(const std::string& keys) {
        play(kToTheEditor + keys);
        VtermScreen screen(25, 80);
        screen.feed(line.output);
        const int first = screen.find_row("Use on START of a line only") + 2;
        std::string rows;
        for (int r = first; r > 2 && r <= 25; ++r) rows += screen.row_text(r) + "|";
        while (rows.size() >= 2 && rows.compare(rows.size() - 2, 2, "||") == 0) rows.pop_back();
        return rows;
    }
};

TEST(Typing, TheEditorsScreenShowsTheLetterAsItWillBeSent) {
    struct Case {
        const char* what;
        std::string keys;
        std::string rows;  // the editor's rows, each ended by '|'
    };
    const Case cases[] = {
        {"backspace takes the character off the screen", "helo\x08\x08llo", "hello|"},
        {"backspace across a line end", "one\rtwx\x08\x08\x08\x08s", "ones|"},
        {"a word passing column 80 leaves the line it came from",
         std::string(70, 'a') + " bbbbbbbbbbbb", std::string(70, 'a') + "|bbbbbbbbbbbb|"},
        {"no to save takes the command and the question off", "first\r/snx", "first|x|"},
        {"no to abort takes the command and the question off", "first\r/anx", "first|x|"},
        {"backspace after a no goes back to the typed line", "first\r/sn\x08!", "first!|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Writer h;
        EXPECT_EQ(h.typed_rows(c.keys), c.rows);
    }
}

TEST(Typing, BackspaceAtTheRecipientPromptTakesTheDigitOff) {
    Writer h;
    h.play("y xE  " "81" "3\x08" "2");
    VtermScreen screen(25, 80);
    screen.feed(h.line.output);
    const int row = screen.find_row("Send message to [");
    ASSERT_NE(row, 0) << screen.dump();
    const std::string text = screen.row_text(row);
    EXPECT_EQ(text.substr(text.find("]: ")), "]: 2") << screen.dump();
}

}  // namespace
}  // namespace vorth::test
