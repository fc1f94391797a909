#include "core/input.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/text.h"
#include "core/visit.h"
#include "door/keys.h"

namespace vorth {

namespace {

constexpr std::size_t kMaxEntry = 10;
constexpr std::int64_t kMultiplyCeiling = 2147483646;

int upper_key(int key) { return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key; }

std::optional<std::int64_t> entry_value(const std::string& entry) {
    if (entry.empty()) return 0;
    std::int64_t value = 0;
    auto [p, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    if (ec != std::errc() || p != entry.data() + entry.size()) return std::nullopt;
    return value;
}

// The editing loop shared by both number entries; `ceiling` is the largest value the result's
// type holds.
std::int64_t edit_number(Visit& v, std::int64_t bound, std::int64_t ceiling) {
    if (bound < -1) bound = 0;  // a negative store bounds an entry at nothing, not at "no bound"
    if (bound > ceiling) bound = ceiling;
    const int column = v.door.column();
    const int row = v.door.row();
    std::string entry;
    std::size_t shown = 0;
    auto redraw = [&] {
        blank_field(v, column, row, static_cast<int>(std::max(shown, entry.size()) + 1));
        v.door.go_to(column, row);
        v.door.write(entry);
        shown = entry.size();
    };
    for (;;) {
        int key = upper_key(v.door.read_key());
        v.last_key = key;
        if (key >= '0' && key <= '9') {
            if (entry.size() + 1 <= kMaxEntry) entry += static_cast<char>(key);
        } else if (key == kKeyBackspace) {
            if (!entry.empty()) entry.pop_back();
        } else if (key == 'K' || key == 'H' || key == 'M') {
            const std::int64_t factor = key == 'K' ? 1000 : key == 'H' ? 100 : 1000000;
            const std::size_t width = key == 'K' ? 3 : key == 'H' ? 2 : 6;
            auto value = entry_value(entry);
            if (!entry.empty() && value && entry.size() + width <= kMaxEntry) {
                std::int64_t product = *value * factor;
                if (product >= 1 && product <= kMultiplyCeiling) entry = std::to_string(product);
            }
        } else if (key == '>') {
            if (bound != -1) entry = std::to_string(bound);
        } else if (key == '<') {
            entry.assign(1, '0');
        } else if (key == kKeyEnter) {
            auto value = entry_value(entry);
            bool valid = value && *value <= ceiling;
            if (valid && (bound == -1 || *value <= bound)) {
                show_line(v);
                return *value;
            }
            // Out of bounds: offer the bound; with no bound an unreadable entry starts again.
            if (bound == -1) entry.clear();
            else entry = std::to_string(bound);
        } else {
            continue;
        }
        redraw();
    }
}

}  // namespace

int read_key(Visit& v, char default_key) {
    v.last_key = '.';
    int key;
    do {
        key = v.door.read_key();
        if (key > 255) continue;  // arrows answer nothing here
        key = upper_key(key);
        if (key == kKeyEnter) key = upper_key(static_cast<unsigned char>(default_key));
    } while (key == '.' || key > 255);
    v.last_key = key;
    return key;
}

int read_choice(Visit& v, std::string_view allowed) {
    if (allowed.empty()) return 0;
    for (;;) {
        int key = v.door.read_key();
        if (key > 255) continue;
        key = upper_key(key);
        if (key == kKeyEnter) key = upper_key(static_cast<unsigned char>(allowed.back()));
        for (char c : allowed) {
            if (upper_key(static_cast<unsigned char>(c)) == key) {
                v.last_key = key;
                return key;
            }
        }
    }
}

std::int32_t read_number(Visit& v, std::int32_t bound) {
    return static_cast<std::int32_t>(edit_number(v, bound, 2147483647));
}

std::int16_t read_small_number(Visit& v, std::int16_t bound) {
    return static_cast<std::int16_t>(edit_number(v, bound, 32767));
}

std::string read_text(Visit& v, std::size_t max_length) {
    std::string line = v.door.read_line(std::min<std::size_t>(max_length, 255));
    v.last_key = kKeyEnter;
    return line;
}

}  // namespace vorth
