#include "least_bytes.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

namespace vorth::bench {

namespace {

constexpr char kEscape = '\x1b';

// The terminal's own colour, after a reset when that is not taken to be grey on black.
constexpr int kOwnColour = -1;
constexpr int kGrey = 7;
constexpr int kBlack = 0;

struct Colours {
    bool bold = false;
    int foreground = kOwnColour;
    int background = kOwnColour;
    unsigned others = 0;  // bit n set: SGR attribute n (faint, italic, underline, blink...) is on
    bool operator==(const Colours&) const = default;
};

// Not known (nothing sent yet, or a sequence this model leaves alone): the terminal may be in any
// state, so only a change that begins with a reset is sure to make a colour.
using State = std::optional<Colours>;

Colours reset_colours(AfterReset reset) {
    Colours c;
    if (reset == AfterReset::GreyOnBlack) {
        c.foreground = kGrey;
        c.background = kBlack;
    }
    return c;
}

// Applies one SGR's parameters; false when they hold a code the model does not follow (256 colours,
// bright colours, a code on top of an unknown state), and then the sequence counts as sent.
bool apply(std::string_view parameters, State& state, const Colours& after_reset) {
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        const std::string_view field = parameters.substr(start, end - start);
        if (field.size() > 3) return false;
        int code = 0;
        for (char c : field) {
            if (c < '0' || c > '9') return false;
            code = code * 10 + (c - '0');
        }
        if (code == 0) {
            state = after_reset;
        } else if (!state) {
            return false;
        } else if (code == 1) {
            state->bold = true;
        } else if (code >= 2 && code <= 9) {
            state->others |= 1u << code;
        } else if (code == 22) {
            state->bold = false;
            state->others &= ~(1u << 2);
        } else if (code >= 23 && code <= 29) {
            state->others &= ~(1u << (code - 20));
        } else if (code >= 30 && code <= 37) {
            state->foreground = code - 30;
        } else if (code == 39) {
            state->foreground = after_reset.foreground;
        } else if (code >= 40 && code <= 47) {
            state->background = code - 40;
        } else if (code == 49) {
            state->background = after_reset.background;
        } else {
            return false;
        }
        if (end == parameters.size()) return true;
        start = end + 1;
    }
}

// Digits appended one by one: g++ 12 at -O3 warns falsely (-Wrestrict) about a concatenated code.
void add_code(std::string& parameters, std::initializer_list<char> code) {
    if (!parameters.empty()) parameters += ';';
    parameters.append(code);
}

char digit(int value) { return static_cast<char>('0' + value); }

// The codes that take a terminal from `from` to `to` by turning things on and changing colours.
std::string codes_to_add(const Colours& from, const Colours& to) {
    std::string parameters;
    if (to.bold && !from.bold) add_code(parameters, {'1'});
    for (int code = 2; code <= 9; ++code)
        if ((to.others & ~from.others) & (1u << code)) add_code(parameters, {digit(code)});
    if (to.foreground != from.foreground) add_code(parameters, {'3', digit(to.foreground)});
    if (to.background != from.background) add_code(parameters, {'4', digit(to.background)});
    return parameters;
}

// Without a reset a terminal of the kind BBS callers use can turn attributes on and change colours,
// but it cannot turn bold or blink off, nor go back to its own colours: those take a reset.
bool reachable_without_reset(const Colours& from, const Colours& to) {
    return !(from.bold && !to.bold) && (from.others & ~to.others) == 0 &&
           !(from.foreground != kOwnColour && to.foreground == kOwnColour) &&
           !(from.background != kOwnColour && to.background == kOwnColour);
}

std::size_t shortest_change(const State& from, const Colours& to, const Colours& after_reset) {
    // ESC[m alone, or ESC[;codes m: an empty first parameter is the reset.
    const std::string codes = codes_to_add(after_reset, to);
    std::size_t shortest = codes.empty() ? 3 : 4 + codes.size();
    if (from && reachable_without_reset(*from, to)) shortest = std::min(shortest, 3 + codes_to_add(*from, to).size());
    return shortest;
}

// Where the cursor is, as far as any terminal of 80 columns and 24 or more rows agrees: not known
// before anything has placed it, below row 24 (a 24-row screen would have scrolled), or after a
// sequence terminals take differently.
struct Cursor {
    bool known = false;
    int row = 0, column = 0;
    bool wrap_pending = false;  // the 80th column written: the next character goes to the next line

    static constexpr int kColumns = 80;
    static constexpr int kSureRows = 24;

    void place(int to_row, int to_column) {
        row = std::clamp(to_row, 1, 999);
        column = std::clamp(to_column, 1, kColumns);
        wrap_pending = false;
        known = row <= kSureRows;
    }
    void down() {
        if (known) place(row + 1, column);
    }
    void character() {
        if (!known) return;
        if (wrap_pending) place(row + 1, 1);
        if (!known) return;
        if (column == kColumns) wrap_pending = true;
        else ++column;
    }
    // Follows a cursor sequence; false when the sequence does not move it as written (a move to
    // where it already is, which a screen could leave out).
    bool moves(std::string_view parameters, char final_byte) {
        int first = 0, second = 0, which = 0;
        for (char c : parameters) {
            if (c == ';') ++which;
            else if (c >= '0' && c <= '9') (which == 0 ? first : second) = std::min((which == 0 ? first : second) * 10 + (c - '0'), 999);
        }
        const int count = std::max(first, 1);
        switch (final_byte) {
            case 'H':
            case 'f': {
                const int to_row = std::max(first, 1), to_column = std::max(second, 1);
                const bool there = known && !wrap_pending && row == to_row && column == to_column;
                place(to_row, to_column);
                return !there;
            }
            case 'A': if (known) place(row - count, column); return true;
            case 'B': if (known) place(row + count, column); return true;
            case 'C': if (known) place(row, column + count); return true;
            case 'D': if (known) place(row, column - count); return true;
            case 'J':
                // The PC's driver homes the cursor on a whole-screen clear; others leave it.
                if (first == 2 && !(known && row == 1 && column == 1)) known = false;
                return true;
            case 'K':
            case 'm': return true;
            default: known = false; return true;
        }
    }
};

// The sequences that paint cells in the current background: clears, inserts and deletes.
bool paints_background(char final_byte) { return std::string_view("@JKLMPX").find(final_byte) != std::string_view::npos; }

// Goes through `text` as a terminal would, from the colours `actual` (what the terminal has been
// told) and `shown` (what the minimum has had to send so far), and returns the least bytes it needs.
std::size_t walk(std::string_view text, State& actual, State& shown, Cursor& cursor, const Colours& after_reset) {
    std::size_t least = 0;
    // A colour change costs only once something is drawn in it: changes in a row, or ones undone
    // before anything shows, are one change or none.
    auto show = [&] {
        if (actual && shown != actual) {
            least += shortest_change(shown, *actual, after_reset);
            shown = actual;
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == kEscape && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
            if (end == text.size()) return least + (text.size() - i);  // cut short: as sent
            const std::size_t length = end - i + 1;
            if (text[end] == 'm') {
                State next = actual;
                if (apply(text.substr(i + 2, end - i - 2), next, after_reset)) {
                    actual = next;
                } else {
                    least += length;
                    actual = shown = std::nullopt;
                }
            } else {
                if (paints_background(text[end])) show();
                if (cursor.moves(text.substr(i + 2, end - i - 2), text[end])) least += length;
            }
            i = end;
            continue;
        }
        if (byte >= 0x20 && byte != 0x7f) {
            show();
            cursor.character();
        } else if (byte == '\r') {
            if (cursor.known) cursor.place(cursor.row, 1);
        } else if (byte == '\n') {
            cursor.down();
        } else if (byte == '\b') {
            if (cursor.known) cursor.place(cursor.row, cursor.column - 1);
        } else if (byte == kEscape || byte == '\t') {
            cursor.known = false;
        }
        ++least;
    }
    return least;
}

}  // namespace

std::size_t least_bytes(std::string_view before, std::string_view screen, AfterReset reset) {
    const Colours after_reset = reset_colours(reset);
    State actual, shown;
    Cursor cursor;
    walk(before, actual, shown, cursor, after_reset);
    shown = actual;  // the terminal has been sent every change, shown or not
    return walk(screen, actual, shown, cursor, after_reset);
}

}  // namespace vorth::bench
