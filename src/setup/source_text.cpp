/*
 * Turns UTF-8 source text into lines and checks each character for display on a CP437 terminal.
 * split_lines cuts the text, and line_to_cp437 then takes one line at a time through decode_line,
 * which yields code points, and cp437_byte, which yields a byte or a reason. The first bad
 * character ends its line's conversion: its message goes to the caller's error list through
 * located, and the empty result says that no line came out. Nothing is kept between calls, so the
 * caller supplies the source name and line number.
 */
#include "setup/source_text.h"

#include <cstdio>

#include "platform/cp437.h"

namespace vorth::source_text {

std::vector<std::string> split_lines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    // The loop ends on empty text, so "a\n" gives one line and "a\n\n" gives two, the second
    // empty.
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string located(std::string_view source, int line, std::string_view why) {
    return std::string(source) + ":" + std::to_string(line) + ": " + std::string(why);
}

std::string describe(char32_t cp) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    if (cp < 32 || cp == 127) return code;
    std::string shown = "'";
    append_utf8(shown, cp);
    return shown + "' (" + code + ")";
}

std::string shown(char32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}

bool decode_line(std::string_view line, std::string_view source, int line_number, std::vector<char32_t>& out,
                 std::vector<std::string>& errors) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        auto b = static_cast<std::uint8_t>(line[i]);
        // The lead byte's top bits give the length, 0 for a byte that cannot start a character;
        // the mask below then keeps its payload. C3 A9 has length 2: C3 & 1F is 3, and 3 << 6 | 29
        // gives E9.
        std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        bool valid = length > 0 && i + length <= line.size();
        char32_t cp = length == 1 ? b : (b & (0x7F >> length));
        for (std::size_t k = 1; valid && k < length; ++k) {
            auto c = static_cast<std::uint8_t>(line[i + k]);
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms and surrogates are not characters either.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) valid = false;
        if (!valid) {
            // Columns count the characters decoded so far, not bytes, so a fault after two
            // accented letters is at column 3.
            errors.push_back(located(source, line_number,
                                     "column " + std::to_string(out.size() + 1) + ": not UTF-8 (save the file as UTF-8)"));
            return false;
        }
        out.push_back(cp);
        i += length;
    }
    return true;
}

std::optional<std::uint8_t> cp437_byte(char32_t cp, bool allow_tab, std::string& why) {
    if (cp == U'\t' && allow_tab) return std::uint8_t{'\t'};
    auto byte = unicode_to_cp437(cp);
    if (!byte) {
        why = describe(cp) + " has no CP437 equivalent";
        return std::nullopt;
    }
    // Tested on the mapped byte, so a picture character whose CP437 place is a control code is
    // refused along with real control characters. An allowed tab has already returned.
    if (*byte < 32 || *byte == 127) {
        why = describe(cp) + (cp < 32 || cp == 127 ? " is a control character"
                                                   : " would reach the terminal as a control code");
        return std::nullopt;
    }
    return byte;
}

std::optional<std::string> line_to_cp437(std::string_view line, std::string_view source, int line_number,
                                         bool allow_tab, std::vector<std::string>& errors) {
    std::vector<char32_t> points;
    if (!decode_line(line, source, line_number, points, errors)) return std::nullopt;
    std::string out;
    out.reserve(points.size());
    for (std::size_t column = 0; column < points.size(); ++column) {
        std::string why;
        auto byte = cp437_byte(points[column], allow_tab, why);
        if (!byte) {
            errors.push_back(located(source, line_number, "column " + std::to_string(column + 1) + ": " + why));
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

int colour_code(char32_t c) {
    // The digits run from 1 to 9 and then 0 for 10; colour 0 has no character.
    switch (c) {
        case U'1': return 1;
        case U'2': return 2;
        case U'3': return 3;
        case U'4': return 4;
        case U'5': return 5;
        case U'6': return 6;
        case U'7': return 7;
        case U'8': return 8;
        case U'9': return 9;
        case U'0': return 10;
        case U'!': return 11;
        case U'@': return 12;
        case U'#': return 13;
        case U'$': return 14;
        case U'%': return 15;
        default: return -1;
    }
}

}  // namespace vorth::source_text
