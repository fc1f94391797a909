#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vorth {

namespace {

constexpr std::array<char32_t, 256> kToUnicode = {
#include "platform/cp437_table.inc"
};

// Sorted (code point, byte) pairs for the way back.
const std::array<std::pair<char32_t, std::uint8_t>, 256>& reverse_table() {
    static const auto table = [] {
        std::array<std::pair<char32_t, std::uint8_t>, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = {kToUnicode[b], static_cast<std::uint8_t>(b)};
        std::sort(t.begin(), t.end());
        return t;
    }();
    return table;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) { return kToUnicode[byte]; }

std::optional<std::uint8_t> unicode_to_cp437(char32_t cp) {
    if (cp < 128) return static_cast<std::uint8_t>(cp);
    const auto& t = reverse_table();
    auto it = std::lower_bound(t.begin(), t.end(), std::pair<char32_t, std::uint8_t>{cp, 0});
    if (it != t.end() && it->first == cp) return it->second;
    return std::nullopt;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) {
        auto b = static_cast<std::uint8_t>(c);
        if (b < 128) out += c;
        else append_utf8(out, kToUnicode[b]);
    }
    return out;
}

std::string utf8_to_cp437(std::string_view text, std::size_t* first_unmapped) {
    std::string out;
    if (first_unmapped) *first_unmapped = std::string_view::npos;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<std::uint8_t>(text[i]);
        std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = 0;
        bool valid = length > 0 && i + length <= text.size();
        if (valid) {
            cp = length == 1 ? b : (b & (0x7F >> length));
            for (std::size_t k = 1; k < length && valid; ++k) {
                auto c = static_cast<std::uint8_t>(text[i + k]);
                if ((c & 0xC0) != 0x80) valid = false;
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        if (!valid) {
            out += static_cast<char>(b);  // already a CP437 byte
            ++i;
            continue;
        }
        if (auto mapped = unicode_to_cp437(cp)) {
            out += static_cast<char>(*mapped);
        } else {
            if (first_unmapped && *first_unmapped == std::string_view::npos) *first_unmapped = i;
            out += '?';
        }
        i += length;
    }
    return out;
}

}  // namespace vorth
