#pragma once
// What every data source shares: UTF-8 text split into numbered lines, each character checked
// against what a CP437 terminal can show, and the game's backquote colour codes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorth::source_text {

// LF or CR LF; a final line end does not start another line; a UTF-8 byte order mark (which
// some editors put first) is dropped.
std::vector<std::string> split_lines(std::string_view text);

std::string located(std::string_view source, int line, std::string_view why);

// How a character is named in an error: the character itself and its code point.
std::string describe(char32_t code_point);
// The character alone, as UTF-8.
std::string shown(char32_t code_point);

// Decodes one line. Invalid UTF-8 is refused rather than guessed at: the sources are UTF-8 and
// a stray byte usually means a file saved in another code page.
bool decode_line(std::string_view line, std::string_view source, int line_number, std::vector<char32_t>& out,
                 std::vector<std::string>& errors);

// The CP437 byte for a character, or nullopt with `why` set. Characters that land on bytes
// below 32 or on 127 are refused as well: terminals take those as control codes (the arrow
// glyph at 27 would start an escape sequence) rather than showing their pictures.
std::optional<std::uint8_t> cp437_byte(char32_t code_point, bool allow_tab, std::string& why);

// Converts a whole line into CP437, naming the line and column of the first bad character.
std::optional<std::string> line_to_cp437(std::string_view line, std::string_view source, int line_number,
                                         bool allow_tab, std::vector<std::string>& errors);

inline constexpr char32_t kCodeMark = U'`';
// The PC colour (0..15) a colour code character selects, or -1.
int colour_code(char32_t c);

}  // namespace vorth::source_text
