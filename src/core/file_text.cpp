#include "core/file_text.h"

#include "platform/game_dir.h"

namespace vorth {

bool file_exists(const GameDir& dir, std::string_view name) { return dir.exists(name); }

std::string upper_case(std::string_view text) { return ascii_upper(text); }

std::string read_config_value(const GameDir& dir, std::string_view file, std::string_view key) {
    auto lines = dir.read_lines(file);
    if (!lines) return kNotValid;
    for (const auto& line : *lines) {
        if (line.size() >= key.size() && equals_ignoring_case(std::string_view(line).substr(0, key.size()), key))
            return line.substr(key.size());
    }
    return kNotValid;
}

std::string digits_only(std::string_view text) { return digits_and(text, '0'); }

std::string digits_and(std::string_view text, char extra) {
    std::string out;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == extra) out += c;
    return out;
}

}  // namespace vorth
