// Screens are drawn as UTF-8 text with the game's backquote colour codes, one source line per
// row, and compiled into the ANSI file callers with colour see and a plain one for the rest.
#include <string>
#include <vector>

#include "setup/data_build.h"
#include "setup/source_text.h"

namespace vorth {

namespace {

using source_text::located;

struct Colour {
    int fg = 7;  // PC colours: 0..15, bright from 8
    int bg = 0;  // 0..7
    bool operator==(const Colour&) const = default;
};

struct Cell {
    std::uint8_t ch;
    Colour colour;
    std::size_t column;  // in the source line, for errors
};

constexpr char32_t kBackgroundMark = U'^';

// PC colour order (blue before red) to ANSI's (red before blue).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The shortest SGR that takes the terminal from one colour to the other. Bold is the only way
// to the bright foregrounds, and the only way out of bold is a full reset, after which the
// background has to be given again.
std::string sgr(Colour from, Colour to) {
    if (from == to) return {};
    std::string params;
    auto add = [&](int value) {
        if (!params.empty()) params += ';';
        params += std::to_string(value);
    };
    bool from_bright = from.fg >= 8;
    bool to_bright = to.fg >= 8;
    if (from_bright && !to_bright) {
        add(0);
        add(30 + kAnsiColour[to.fg & 7]);
        if (to.bg != 0) add(40 + kAnsiColour[to.bg]);
    } else {
        if (to_bright && !from_bright) add(1);
        if ((from.fg & 7) != (to.fg & 7)) add(30 + kAnsiColour[to.fg & 7]);
        if (from.bg != to.bg) add(40 + kAnsiColour[to.bg]);
    }
    return "\x1b[" + params + "m";
}

// Reads one source line into cells, carrying the pen's colour on from the line before.
bool read_row(std::string_view line, std::string_view source, int line_number, Colour& pen, std::vector<Cell>& row,
              std::vector<std::string>& errors) {
    std::vector<char32_t> points;
    if (!source_text::decode_line(line, source, line_number, points, errors)) return false;
    row.clear();
    auto fail = [&](std::size_t index, const std::string& why) {
        errors.push_back(located(source, line_number, "column " + std::to_string(index + 1) + ": " + why));
        return false;
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        char32_t c = points[i];
        if (c == source_text::kCodeMark) {
            if (i + 1 == points.size()) return fail(i, "colour code cut off at the end of the line");
            char32_t code = points[++i];
            if (code == source_text::kCodeMark) {
                row.push_back({'`', pen, i});
            } else if (code == kBackgroundMark) {
                if (i + 1 == points.size() || points[i + 1] < U'0' || points[i + 1] > U'7')
                    return fail(i - 1, "`^ takes a background digit 0-7");
                pen.bg = static_cast<int>(points[++i] - U'0');
            } else if (int fg = source_text::colour_code(code); fg >= 0) {
                pen.fg = fg;
            } else {
                return fail(i - 1, "unknown colour code `" + source_text::shown(code) + " (`` stands for a backquote)");
            }
            continue;
        }
        std::string why;
        auto byte = source_text::cp437_byte(c, false, why);
        if (!byte) return fail(i, why);
        row.push_back({*byte, pen, i});
    }
    // Blanks at a row's end show nothing unless they are painted with a background.
    while (!row.empty() && row.back().ch == ' ' && row.back().colour.bg == 0) row.pop_back();
    if (row.size() > kScreenColumns)
        return fail(row[kScreenColumns].column, "row is " + std::to_string(row.size()) +
                                                    " columns wide; a screen row holds " +
                                                    std::to_string(kScreenColumns));
    return true;
}

}  // namespace

Compiled compile_screen(std::string_view text, std::string_view source, ScreenForm form) {
    Compiled result;
    std::vector<std::string> lines = source_text::split_lines(text);
    if (lines.empty()) {
        result.errors.push_back(std::string(source) + ": the screen is empty");
        return result;
    }
    if (lines.size() > kScreenRows)
        result.errors.push_back(located(source, static_cast<int>(kScreenRows) + 1,
                                        "a screen holds " + std::to_string(kScreenRows) +
                                            " rows, to leave room for the prompt under it"));

    std::string out;
    if (form == ScreenForm::Ansi) out = "\x1b[0m\x1b[2J\x1b[H";
    Colour pen;       // what the codes have chosen so far
    Colour terminal;  // what the terminal was last told
    std::vector<Cell> row;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (!read_row(lines[n], source, static_cast<int>(n + 1), pen, row, result.errors)) continue;
        if (form == ScreenForm::Plain)
            while (!row.empty() && row.back().ch == ' ') row.pop_back();
        for (const Cell& cell : row) {
            if (form == ScreenForm::Ansi) {
                // A blank shows only its background, so the foreground can stay as it is.
                Colour wanted = cell.ch == ' ' ? Colour{terminal.fg, cell.colour.bg} : cell.colour;
                out += sgr(terminal, wanted);
                terminal = wanted;
            }
            out += static_cast<char>(cell.ch);
        }
        out += "\r\n";
    }
    if (form == ScreenForm::Ansi) out += "\x1b[0m";
    if (result.ok()) result.bytes.assign(out.begin(), out.end());
    return result;
}

}  // namespace vorth
