#include "relations/letter_editor.h"

#include <algorithm>

#include "core/input.h"
#include "core/mailbox_format.h"
#include "core/text.h"
#include "core/visit.h"
#include "door/keys.h"

namespace vorth {

namespace {

// A line holds what fits before the last column: the next visible key moves on to a new line.
constexpr std::size_t kLineWidth = 79;
constexpr const char* kQuotePrefix = "`@>`%";
// Room for the colour code the first line is sent with.
constexpr std::size_t kMaxTyped = kMaxLineLength - 2;

// Whether the line ends in a backquote that waits for its colour character.
bool open_code(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '`' && ++i == line.size()) return true;
    return false;
}

std::string cut(std::string line) {
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    return line;
}

class Editor {
public:
    explicit Editor(Visit& v) : v_(v) {}

    std::optional<std::vector<std::string>> run() {
        for (;;) {
            const int key = v_.door.read_key();
            if (key == kKeyEnter) {
                if (lines_.size() + 1 >= kEditorLines) continue;  // line 25 is the last
                lines_.push_back(line_);
                line_.clear();
                show_line(v_);
            } else if (key == kKeyBackspace) {
                backspace();
            } else if (is_text_key(key)) {
                type(static_cast<char>(key));
                if (line_.size() == 2 && line_[0] == '/') {
                    const char command = static_cast<char>(key >= 'a' && key <= 'z' ? key - 32 : key);
                    if (command == 'A' && ask("`9Abort? (`!y`9/`!N`9)")) {
                        show_line(v_);
                        show_line(v_, "`%Aborted!");
                        more_prompt(v_);
                        return std::nullopt;
                    }
                    if (command == 'S' && ask("`9Save? (`!y`9/`!N`9)")) return lines_;
                    if (command == 'A' || command == 'S') line_.clear();  // typing goes on at its start
                }
            }
        }
    }

private:
    bool on_last_line() const { return lines_.size() + 1 >= kEditorLines; }

    bool ask(const char* question) {
        show_line(v_);
        show_text(v_, question);
        const bool yes = read_choice(v_, "YN") == 'Y';
        show_line(v_);
        if (!yes && v_.ansi_mode) {
            // Typing goes on where the command was typed, so the screen loses it and the question
            // too: Backspace from there goes back up to the line typed before, as it does anywhere.
            const int top = std::max(1, v_.door.row() - 2);
            for (int row = top + 2; row >= top; --row) {
                v_.door.go_to(1, row);
                v_.door.clear_to_end_of_line();
            }
        }
        return yes;
    }

    void echo(char c) {
        const bool code = !line_.empty() && pending_code_;
        if (c == '`' && !code) {
            pending_code_ = true;  // shown once the next key says which colour
            return;
        }
        pending_code_ = false;
        if (code) {
            const int colour = colour_of_code(c);
            if (colour >= 0 && v_.ansi_mode) v_.door.set_colour(colour);
            return;
        }
        v_.door.write(std::string_view(&c, 1));
    }

    void type(char c) {
        if (line_.size() >= kMaxTyped) return;
        const bool visible = !(c == '`' || pending_code_);
        if (visible && visible_length(line_) >= kLineWidth) {
            if (on_last_line()) return;  // the last line ends here, so "/S" stays at hand
            wrap(c);
            return;
        }
        echo(c);
        line_ += c;
    }

    // The word being typed moves to the next line; a line without a blank simply breaks.
    void wrap(char c) {
        std::string word;
        const auto blank = line_.rfind(' ');
        if (blank != std::string::npos) {
            word = line_.substr(blank + 1);
            for (std::size_t i = visible_length(word); i > 0; --i) v_.door.rub_out();
            line_.erase(blank);
        }
        lines_.push_back(line_);
        line_.clear();
        show_line(v_);
        for (char w : word) type(w);
        if (c != ' ' || !word.empty()) type(c);
    }

    void backspace() {
        if (line_.empty()) {
            if (lines_.empty()) return;
            line_ = lines_.back();
            lines_.pop_back();
            pending_code_ = open_code(line_);
            if (v_.ansi_mode) {
                v_.door.go_to(static_cast<int>(visible_length(line_)) + 1, v_.door.row() - 1);
            } else {
                show_line(v_);  // a plain terminal cannot go back up: the line is shown again
                show_text(v_, line_);
            }
            return;
        }
        const std::size_t before = visible_length(line_);
        line_.pop_back();
        pending_code_ = open_code(line_);
        if (visible_length(line_) < before) v_.door.rub_out();
    }

    Visit& v_;
    std::vector<std::string> lines_;
    std::string line_;
    bool pending_code_ = false;
};

}  // namespace

std::optional<std::vector<std::string>> letter_editor(Visit& v, const Quote* quote) {
    screen_header(v, "Writing");
    show_line(v);
    show_line(v, "`9Enter your message below.  `!/S S`9ave `!/A A`9bort `!(`9Use on START of a line only`!)");
    show_line(v, message_separator());
    if (quote) {
        for (const auto& line : quote->lines) show_line(v, kQuotePrefix + line);
        show_line(v);
    }
    return Editor(v).run();
}

std::string recipient_line(const Visit& v, const std::vector<int>& recipients) {
    std::string line = "`%To player(s): `7";
    for (int r : recipients) {
        if (r == v.player_number) continue;
        std::string entry = "#" + std::to_string(r + 1) + " ";
        if (line.size() + entry.size() > kMaxLineLength) break;
        line += entry;
    }
    return line;
}

std::vector<std::string> letter_body(const Visit& v, const std::vector<int>& recipients, const Quote* quote,
                                     const std::vector<std::string>& typed) {
    std::vector<std::string> body{recipient_line(v, recipients)};
    if (quote) {
        body.push_back(cut("`7Quote from `%" + quote->name + "`7:"));
        for (const auto& line : quote->lines) body.push_back(cut(kQuotePrefix + line));
        body.emplace_back(kQuoteEnd);
    }
    for (std::size_t i = 0; i < typed.size(); ++i)
        body.push_back(cut(i == 0 ? "`%" + typed[i] : escape_typed_line(typed[i])));
    body.emplace_back();
    return body;
}

void write_letter(Visit& v, const std::vector<int>& recipients, const Quote* quote) {
    auto typed = letter_editor(v, quote);
    if (!typed) return;
    const auto body = letter_body(v, recipients, quote, *typed);
    for (int r : recipients)
        if (r != v.player_number) append_message(v, r, MessageKind::Letter, body);
    show_line(v);
    show_line(v, "`%Successful!");
    more_prompt(v);
}

}  // namespace vorth
