#pragma once
// The PC character set the game's texts and screens are written in, and its UTF-8 equivalents for
// terminals that want UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorth {

// The Unicode code point a CP437 byte shows as (bytes below 32 as their graphic glyphs).
char32_t cp437_to_unicode(std::uint8_t byte);
// The CP437 byte that shows a code point, if there is one (ASCII maps to itself).
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

void append_utf8(std::string& out, char32_t code_point);

// Translates CP437 text for a UTF-8 terminal. Control bytes (below 32, and 127) pass through
// unchanged so that line ends and escape sequences keep working.
std::string cp437_to_utf8(std::string_view text);

// Translates UTF-8 text into CP437; a character CP437 cannot show becomes '?'. Invalid UTF-8
// bytes are taken as CP437 already. When `first_unmapped` is given, the first unconvertible character's
// offset is stored there (or npos when all converted).
std::string utf8_to_cp437(std::string_view text, std::size_t* first_unmapped = nullptr);

}  // namespace vorth
