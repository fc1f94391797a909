// The screen a simulated caller sees, kept as the door writes, reads as the whole output read again
// would: however the writes fall, across a clear, a sequence or a screen too long to look through.
#include <gtest/gtest.h>

#include <string>

#include "sim/policy.h"
#include "sim/sim_line.h"

namespace vorth::sim {
namespace {

TEST(ScreenText, ReadsAsTheWholeOutputReadAgainHoweverTheWritesFall) {
    const std::string long_screen = "\x1b[2J" + std::string(kScreenLookBack + 900, 'x') + "\x1b[1mend";
    const struct {
        const char* what;
        std::string output;
    } cases[] = {
        {"a clear", "old screen\x1b[2J\x1b[Hnew screen"},
        {"a form feed", "old\r\n\fnew\r\n"},
        {"a form feed then a clear, and the other way", "a\fb\x1b[2Jc\fd\x1b[2Je"},
        {"colours and moves", "\x1b[0;1;33mgold\x1b[12;40H\x1b[Kleft\x1b[2Cright"},
        {"backspaces, one past the start", "\x1b[2J\bab\b\bcd\b"},
        {"a lone escape takes the byte after it", "a\x1b" "7b\x1b" "8c\x1b\x1b[1md"},
        {"an unfinished sequence at the end", "text\x1b[1;3"},
        {"a screen longer than a caller looks through", long_screen},
        {"a long screen, then a clear", long_screen + "\x1b[2Jshort"},
        {"no clear at all, and long", std::string(kScreenLookBack + 300, 'y') + "\x1b[2"},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, c.output.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", written " + std::to_string(chunk) + " bytes at a time");
            SimLine line;
            SimConnection connection(line);
            for (std::size_t at = 0; at < c.output.size(); at += chunk) {
                connection.write(std::string_view(c.output).substr(at, chunk));
                const std::string expected = current_screen(line.output);
                if (line.screen.text(line.output) != expected) {
                    ADD_FAILURE() << "after " << line.output.size() << " bytes: \"" << line.screen.text(line.output)
                                  << "\", not \"" << expected << "\"";
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vorth::sim
