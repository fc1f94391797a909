#include "relations/help.h"

#include <string>

#include "core/input.h"
#include "core/text.h"
#include "core/visit.h"

namespace vorth {

namespace {
constexpr const char* kHelpFile = "GAME.HLP";

// Whether the line, trailing blanks aside, is `upper` in any case. Every line of the file up to the
// topic is asked, at every topic shown: no copy is made of any.
bool line_is(std::string_view line, std::string_view upper) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.size() != upper.size()) return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i] >= 'a' && line[i] <= 'z' ? static_cast<char>(line[i] - 'a' + 'A') : line[i];
        if (c != upper[i]) return false;
    }
    return true;
}

// Help text is shown as text: control bytes in the file never reach the terminal.
std::string printable(std::string_view line) {
    std::string out;
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) out += c;
    return out;
}
}  // namespace

void show_help_topic(Visit& v, std::string_view topic) {
    const auto bytes = v.dir.read_bytes(kHelpFile);
    show_line(v);
    show_line(v);
    if (!bytes) {
        // Help is something to read, not something the game needs: without it the visit goes on.
        v.door.log().line(std::string("help file ") + kHelpFile + " is missing");
        show_line(v, std::string("`%File ") + kHelpFile + " missing - please inform sysop");
        more_prompt(v);
        return;
    }
    const std::string start = ascii_upper(topic) + ">";
    bool found = false;
    bool inside = false;
    // The lines are looked at where they lie in the file: most of it is other topics.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    visit_text_lines(text, [&](std::string_view line) {
        if (!inside) {
            if (line_is(line, start)) inside = found = true;
            return true;
        }
        if (line_is(line, "<END")) {
            inside = false;
        } else if (line_is(line, "<MORE")) {
            more_prompt(v);
            show_line(v);
        } else {
            show_line(v, printable(line));
        }
        return true;
    });
    if (!found) {
        show_line(v);
        show_line(v, "`9TOPIC NOT FOUND!");
        show_line(v, "`%List `9topics or `%Quit`9.");
    }
    more_prompt(v);
}

}  // namespace vorth
