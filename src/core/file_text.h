#pragma once
// Small text and file routines the game uses everywhere.
#include <string>
#include <string_view>

namespace vorth {

class GameDir;

inline constexpr const char* kNotValid = "NOT VALID!";

bool file_exists(const GameDir& dir, std::string_view name);
std::string upper_case(std::string_view text);
// The rest of the first line of `file` that starts with `key` (compared in upper case; the key
// includes its separating blank), or "NOT VALID!" when the file or the line is missing.
std::string read_config_value(const GameDir& dir, std::string_view file, std::string_view key);
std::string digits_only(std::string_view text);
std::string digits_and(std::string_view text, char extra);

}  // namespace vorth
