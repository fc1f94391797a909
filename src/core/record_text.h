#pragma once
// Records as readable text: "name = value" lines, "name[k] = value" for array elements (k counted
// from 1, as the game's tables count), strings in double quotes with \" \\ and \xNN escapes.
// The data tool compiles shipped records from this form, and a dump of a binary reads back the same.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/record_layout.h"

namespace vorth {

std::string quote_text(std::string_view text);
// Parses a quoted text; false when it is not one.
bool unquote_text(std::string_view quoted, std::string& out);
std::string format_real(double value);

template <class Record> std::vector<std::string> dump_record(const RecordLayout<Record>& layout, const Record& r) {
    std::vector<std::string> lines;
    for (const auto& f : layout.fields()) {
        for (std::size_t i = 0; i < f.count; ++i) {
            std::string name(f.name);
            if (f.count > 1) name += "[" + std::to_string(i + 1) + "]";
            FieldValue v = f.get(r, i);
            std::string text;
            if (auto s = std::get_if<std::string>(&v)) text = quote_text(*s);
            else if (auto d = std::get_if<double>(&v)) text = format_real(*d);
            else text = std::to_string(std::get<std::int64_t>(v));
            lines.push_back(name + " = " + text);
        }
    }
    return lines;
}

// Applies "name = value" lines to a record; fields not named keep their value. Returns an error
// naming the line, or an empty text.
template <class Record>
std::string parse_record(const RecordLayout<Record>& layout, const std::vector<std::string>& lines, Record& r,
                         std::string_view source = "record") {
    int line_number = 0;
    for (const auto& raw : lines) {
        ++line_number;
        std::string_view line = raw;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](std::string why) {
            return std::string(source) + ":" + std::to_string(line_number) + ": " + why;
        };
        auto eq = line.find('=');
        if (eq == std::string_view::npos) return fail("expected name = value");
        std::string_view key = line.substr(0, eq);
        std::string_view value = line.substr(eq + 1);
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        std::size_t index = 0;
        if (auto open = key.find('['); open != std::string_view::npos) {
            auto close = key.find(']', open);
            if (close == std::string_view::npos) return fail("missing ]");
            std::size_t k = 0;
            auto digits = key.substr(open + 1, close - open - 1);
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
            if (ec != std::errc() || p != digits.data() + digits.size() || k == 0) return fail("bad index");
            index = k - 1;
            key = key.substr(0, open);
        }
        const Field<Record>* f = layout.find(key);
        if (!f) return fail("no field named " + std::string(key) + " in " + std::string(layout.name()));
        if (index >= f->count) return fail("index beyond " + std::to_string(f->count));
        if (f->wire == Wire::ShortString) {
            std::string text;
            if (!unquote_text(value, text)) return fail("expected a quoted text");
            if (text.size() > f->capacity) return fail("text longer than " + std::to_string(f->capacity));
            f->set(r, index, text);
        } else if (f->wire == Wire::Real48) {
            char* end = nullptr;
            std::string copy(value);
            double d = std::strtod(copy.c_str(), &end);
            if (copy.empty() || *end != '\0' || !std::isfinite(d)) return fail("expected a number");
            f->set(r, index, d);
        } else {
            std::int64_t n = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || p != value.data() + value.size()) return fail("expected a whole number");
            f->set(r, index, n);
        }
    }
    return {};
}

}  // namespace vorth
