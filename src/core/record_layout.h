#pragma once
// One description per record layout: every field with its offset, wire type and element count.
// Encoding, decoding, clamping and dumping all walk this one list, so a layout is written down
// exactly once. Records are plain structs of natural types; the list binds each member to bytes.
//
//   inline const RecordLayout<GameSettings> kGameSettingsLayout{"GameSettings", 55, {
//       field<&GameSettings::turns_per_day>("turns_per_day", 0, Wire::I16),
//       ...}};
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/real48.h"

namespace vorth {

enum class Wire { U8, I16, I32, Real48, ShortString };

// What clamp_record does to a field: negative quantities become 0; fields whose negative values
// mean something (links, counters) are kept.
enum class Clamp { Keep, NonNegative };

// How two nodes' changes to one field are reconciled: a quantity adds up both nodes' changes, a
// value keeps the last writer's change. A link (another record's number, -1 for none) merges as a
// value; it is told apart so that nothing adds links up or clamps "none" into record 0.
enum class Merge { Value, Quantity, Link };

using FieldValue = std::variant<std::int64_t, double, std::string>;

namespace layout_detail {

template <class T> struct Shape {
    using Element = T;
    static constexpr std::size_t count = 1;
    static constexpr std::size_t columns = 1;
    static Element& at(T& v, std::size_t) { return v; }
    static const Element& at(const T& v, std::size_t) { return v; }
};
template <class T, std::size_t N> struct Shape<std::array<T, N>> {
    using Element = typename Shape<T>::Element;
    static constexpr std::size_t count = N * Shape<T>::count;
    // Elements in one row of an array of arrays; 1 for a plain array.
    static constexpr std::size_t columns = Shape<T>::count;
    static Element& at(std::array<T, N>& v, std::size_t i) {
        return Shape<T>::at(v[i / Shape<T>::count], i % Shape<T>::count);
    }
    static const Element& at(const std::array<T, N>& v, std::size_t i) {
        return Shape<T>::at(v[i / Shape<T>::count], i % Shape<T>::count);
    }
};

template <class> struct MemberOf;
template <class R, class T> struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

inline std::size_t wire_size(Wire wire, std::size_t capacity) {
    switch (wire) {
        case Wire::U8: return 1;
        case Wire::I16: return 2;
        case Wire::I32: return 4;
        case Wire::Real48: return 6;
        case Wire::ShortString: return capacity + 1;
    }
    return 0;
}

inline std::uint8_t byte_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return at < bytes.size() ? bytes[at] : 0;
}

inline std::int64_t read_integer(std::span<const std::uint8_t> bytes, std::size_t at, Wire wire) {
    auto byte = [&](std::size_t k) -> std::uint32_t { return byte_at(bytes, at + k); };
    switch (wire) {
        case Wire::U8: return byte(0);
        case Wire::I16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(byte(0) | (byte(1) << 8)));
        case Wire::I32: return static_cast<std::int32_t>(byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24));
        default: return 0;
    }
}

inline double read_real(std::span<const std::uint8_t> bytes, std::size_t at) {
    Real48Bytes raw{};
    for (std::size_t k = 0; k < 6; ++k) raw[k] = byte_at(bytes, at + k);
    return decode_real48(raw);
}

// A short buffer reads as zeros past its end.
inline void read_string(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t capacity, std::string& out) {
    const std::size_t length = std::min<std::size_t>(byte_at(bytes, at), capacity);
    out.assign(length, '\0');
    const std::size_t there = at + 1 < bytes.size() ? std::min(length, bytes.size() - at - 1) : 0;
    if (there > 0) std::memcpy(out.data(), bytes.data() + at + 1, there);
}

inline void write_integer(std::span<std::uint8_t> bytes, std::size_t at, Wire wire, std::int64_t value) {
    const std::size_t n = wire == Wire::U8 ? 1 : wire == Wire::I16 ? 2 : wire == Wire::I32 ? 4 : 0;
    const auto u = static_cast<std::uint64_t>(value);
    for (std::size_t k = 0; k < n && at + k < bytes.size(); ++k) bytes[at + k] = static_cast<std::uint8_t>(u >> (8 * k));
}

inline void write_real(std::span<std::uint8_t> bytes, std::size_t at, double value) {
    const Real48Bytes raw = encode_real48(value);
    for (std::size_t k = 0; k < 6 && at + k < bytes.size(); ++k) bytes[at + k] = raw[k];
}

inline void write_string(std::span<std::uint8_t> bytes, std::size_t at, std::size_t capacity, std::string_view text) {
    if (at >= bytes.size()) return;
    const std::size_t length = std::min(text.size(), capacity);
    bytes[at] = static_cast<std::uint8_t>(length);
    const std::size_t there = std::min(length, bytes.size() - at - 1);
    if (there > 0) std::memcpy(bytes.data() + at + 1, text.data(), there);
}

}  // namespace layout_detail

template <class Record> struct Field {
    std::string_view name;
    std::size_t offset;
    Wire wire;
    std::size_t count;     // elements; arrays of arrays are flattened row by row
    std::size_t columns;   // elements in one row: 1 unless the field is an array of arrays
    std::size_t capacity;  // characters of a ShortString
    Clamp clamp;
    Merge merge;
    std::optional<Wire> member_wire;  // the wire that holds the member's own type exactly, if any
    FieldValue (*get)(const Record&, std::size_t);
    void (*set)(Record&, std::size_t, const FieldValue&);
    // The typed paths that decoding and clamping take for every record read, without building a
    // FieldValue per element.
    void (*read)(Record&, const Field&, std::span<const std::uint8_t>);
    void (*write)(const Record&, const Field&, std::span<std::uint8_t>);
    void (*clamp_negative)(Record&);

    std::size_t element_size() const { return layout_detail::wire_size(wire, capacity); }
    std::size_t size() const { return element_size() * count; }
};

// Saturating conversion into a member's type: a value too large for the field is pinned to its
// limit rather than wrapped, so a corrupt dump cannot turn a big number negative.
template <class T> T to_member(const FieldValue& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (auto s = std::get_if<std::string>(&value)) return *s;
        return {};
    } else if constexpr (std::is_floating_point_v<T>) {
        if (auto d = std::get_if<double>(&value)) return static_cast<T>(*d);
        if (auto i = std::get_if<std::int64_t>(&value)) return static_cast<T>(*i);
        return 0;
    } else {
        std::int64_t v = 0;
        if (auto i = std::get_if<std::int64_t>(&value)) v = *i;
        else if (auto d = std::get_if<double>(&value)) {
            if (*d >= 9.2e18) v = INT64_MAX;
            else if (*d <= -9.2e18) v = INT64_MIN;
            else v = static_cast<std::int64_t>(*d);
        }
        constexpr auto lo = static_cast<std::int64_t>(std::numeric_limits<T>::min());
        constexpr auto hi = static_cast<std::int64_t>(std::numeric_limits<T>::max());
        return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
    }
}

namespace layout_detail {

// The wire that holds exactly the values of a member type, if one does.
template <class E> constexpr std::optional<Wire> wire_of() {
    if constexpr (std::is_same_v<E, std::string>) return Wire::ShortString;
    else if constexpr (std::is_same_v<E, double>) return Wire::Real48;
    else if constexpr (std::is_same_v<E, std::uint8_t>) return Wire::U8;
    else if constexpr (std::is_same_v<E, std::int16_t>) return Wire::I16;
    else if constexpr (std::is_same_v<E, std::int32_t>) return Wire::I32;
    else return std::nullopt;
}

}  // namespace layout_detail

template <auto Member>
Field<typename layout_detail::MemberOf<decltype(Member)>::Record> field(std::string_view name, std::size_t offset,
                                                                        Wire wire, Clamp clamp = Clamp::Keep,
                                                                        Merge merge = Merge::Value,
                                                                        std::size_t capacity = 255) {
    using Info = layout_detail::MemberOf<decltype(Member)>;
    using Record = typename Info::Record;
    using S = layout_detail::Shape<typename Info::Type>;
    using E = typename S::Element;
    static_assert(std::is_arithmetic_v<E> || std::is_same_v<E, std::string>, "unsupported field type");
    Field<Record> f{};
    f.name = name;
    f.offset = offset;
    f.wire = wire;
    f.count = S::count;
    f.columns = S::columns;
    f.capacity = capacity;
    f.clamp = clamp;
    f.merge = merge;
    f.member_wire = layout_detail::wire_of<E>();
    f.get = [](const Record& r, std::size_t i) -> FieldValue {
        const E& e = S::at(r.*Member, i);
        if constexpr (std::is_same_v<E, std::string>) return e;
        else if constexpr (std::is_floating_point_v<E>) return static_cast<double>(e);
        else return static_cast<std::int64_t>(e);
    };
    f.set = [](Record& r, std::size_t i, const FieldValue& v) { S::at(r.*Member, i) = to_member<E>(v); };
    f.read = [](Record& r, const Field<Record>& self, std::span<const std::uint8_t> bytes) {
        const std::size_t step = self.element_size();
        for (std::size_t i = 0; i < self.count; ++i) {
            E& e = S::at(r.*Member, i);
            const std::size_t at = self.offset + i * step;
            if constexpr (std::is_same_v<E, std::string>) {
                if (self.wire == Wire::ShortString) layout_detail::read_string(bytes, at, self.capacity, e);
                else e.clear();
            } else if constexpr (std::is_floating_point_v<E>) {
                e = self.wire == Wire::Real48 ? static_cast<E>(layout_detail::read_real(bytes, at))
                                              : static_cast<E>(layout_detail::read_integer(bytes, at, self.wire));
            } else if (self.wire == Wire::Real48) {
                e = to_member<E>(FieldValue{layout_detail::read_real(bytes, at)});
            } else {
                // Pinned to the member's range as to_member pins it, without a FieldValue for each
                // element: the lists decode these in every realm, and a score list's gifts alone
                // are a few thousand elements.
                constexpr auto lo = static_cast<std::int64_t>(std::numeric_limits<E>::min());
                constexpr auto hi = static_cast<std::int64_t>(std::numeric_limits<E>::max());
                const std::int64_t v = layout_detail::read_integer(bytes, at, self.wire);
                e = static_cast<E>(v < lo ? lo : (v > hi ? hi : v));
            }
        }
    };
    f.write = [](const Record& r, const Field<Record>& self, std::span<std::uint8_t> bytes) {
        const std::size_t step = self.element_size();
        for (std::size_t i = 0; i < self.count; ++i) {
            const E& e = S::at(r.*Member, i);
            const std::size_t at = self.offset + i * step;
            if constexpr (std::is_same_v<E, std::string>) {
                if (self.wire == Wire::ShortString) layout_detail::write_string(bytes, at, self.capacity, e);
            } else if (self.wire == Wire::Real48) {
                layout_detail::write_real(bytes, at, static_cast<double>(e));
            } else if (self.wire != Wire::ShortString) {
                layout_detail::write_integer(bytes, at, self.wire, static_cast<std::int64_t>(e));
            }
        }
    };
    f.clamp_negative = [](Record& r) {
        if constexpr (!std::is_same_v<E, std::string>) {
            for (std::size_t i = 0; i < S::count; ++i) {
                E& e = S::at(r.*Member, i);
                if (e < 0) e = 0;
            }
        }
    };
    return f;
}

template <class Record> class RecordLayout {
public:
    // A field whose kinds do not fit its type is a slip in the list itself: it is refused when the
    // layout is first built, so no run of the game or its tests gets past it unnoticed.
    RecordLayout(std::string_view name, std::size_t size, std::vector<Field<Record>> fields)
        : name_(name), size_(size), fields_(std::move(fields)) {
        if (std::string fault = first_unfit_field(); !fault.empty())
            throw std::logic_error(std::string(name_) + ": " + fault);
        plan_checks();
    }

    std::string_view name() const { return name_; }
    std::size_t size() const { return size_; }
    const std::vector<Field<Record>>& fields() const { return fields_; }
    const Field<Record>* find(std::string_view field_name) const {
        for (const auto& f : fields_)
            if (f.name == field_name) return &f;
        return nullptr;
    }

    // Never trusts the bytes: string lengths are capped at their capacity, and a short buffer
    // reads as zeros past its end.
    Record decode(std::span<const std::uint8_t> bytes) const {
        Record r{};
        for (const auto& f : fields_) f.read(r, f, bytes);
        return r;
    }

    // A screen that shows a few fields of every record decodes, clamps and writes back just those.
    using Selection = std::vector<const Field<Record>*>;
    Selection select(std::initializer_list<std::string_view> names) const {
        Selection chosen;
        for (const auto& f : fields_)
            for (std::string_view n : names)
                if (f.name == n) chosen.push_back(&f);
        if (chosen.size() != names.size()) throw std::logic_error(std::string(name_) + ": a field chosen is not in it");
        return chosen;
    }
    void decode_selected(std::span<const std::uint8_t> bytes, const Selection& chosen, Record& r) const {
        for (const auto* f : chosen) {
            f->read(r, *f, bytes);
            if (f->clamp == Clamp::NonNegative) f->clamp_negative(r);
        }
    }
    void encode_selected(const Record& r, const Selection& chosen, std::span<std::uint8_t> bytes) const {
        for (const auto* f : chosen) f->write(r, *f, bytes);
    }
    // The stretches of a record the chosen fields lie in, joined where less than `gap` bytes apart.
    std::vector<std::pair<std::size_t, std::size_t>> spans(const Selection& chosen, std::size_t gap = 64) const {
        std::vector<std::pair<std::size_t, std::size_t>> out;  // offset, length
        for (const auto* f : chosen) {
            const std::size_t begin = f->offset, end = f->offset + f->size();
            if (!out.empty() && begin <= out.back().first + out.back().second + gap)
                out.back().second = std::max(out.back().second, end - out.back().first);
            else
                out.emplace_back(begin, end - begin);
        }
        return out;
    }

    std::vector<std::uint8_t> encode(const Record& r) const {
        std::vector<std::uint8_t> bytes(size_, 0);
        for (const auto& f : fields_) f.write(r, f, bytes);
        return bytes;
    }

    // What decoding, clamping and encoding the record again would make of its bytes, made in
    // place and without building it: text lengths capped and the bytes past each text's length
    // zero, reals as they encode, negative values of the fields that clamp them 0, and any byte
    // outside every field zero. Exact because every member has its wire's own type (see
    // first_unfit_field); fields in the order of their offsets.
    void normalize(std::span<std::uint8_t> bytes) const {
        // Records the game wrote are already as it would write them: a look at the few bytes that
        // could differ tells, without a write.
        if (is_normal(bytes)) return;
        auto zero = [&](std::size_t from, std::size_t to) {
            to = std::min(to, bytes.size());
            if (from < to) std::memset(bytes.data() + from, 0, to - from);
        };
        std::size_t covered = 0;
        for (const auto& f : fields_) {
            zero(covered, f.offset);
            const std::size_t step = f.element_size();
            for (std::size_t i = 0, at = f.offset; i < f.count && at < bytes.size(); ++i, at += step) {
                switch (f.wire) {
                    case Wire::ShortString: {
                        const auto length = static_cast<std::uint8_t>(std::min<std::size_t>(bytes[at], f.capacity));
                        bytes[at] = length;
                        zero(at + 1 + length, at + 1 + f.capacity);
                        break;
                    }
                    case Wire::Real48: {
                        double value = layout_detail::read_real(bytes, at);
                        if (f.clamp == Clamp::NonNegative && value < 0) value = 0;
                        layout_detail::write_real(bytes, at, value);
                        break;
                    }
                    default:
                        if (f.clamp == Clamp::NonNegative && layout_detail::read_integer(bytes, at, f.wire) < 0)
                            layout_detail::write_integer(bytes, at, f.wire, 0);
                        break;
                }
            }
            covered = std::max(covered, f.offset + f.size());
        }
        zero(covered, size_);
    }

    // Whether normalize would leave these bytes as they are. Only the bytes that can differ are
    // looked at: bytes outside every field and past each text's length (which must be zero), text
    // lengths, the exponent of each real (a zero exponent must have a zero mantissa, as 0 encodes)
    // and the sign of the fields that clamp negatives. A real with a non-zero exponent decodes
    // exactly and encodes back to the same bytes, and a whole number of its member's own width is
    // kept as it is.
    bool is_normal(std::span<const std::uint8_t> bytes) const {
        if (!planned_ || bytes.size() != size_) return false;
        const std::uint8_t* b = bytes.data();
        for (const auto& z : zeros_)
            if (!all_zero(b + z.first, z.second)) return false;
        for (const Check& c : checks_) {
            const std::uint8_t* at = b + c.offset;
            for (std::size_t i = 0; i < c.count; ++i, at += c.step) {
                switch (c.kind) {
                    case Check::Text:
                        if (at[0] > c.capacity || !all_zero(at + 1 + at[0], c.capacity - at[0])) return false;
                        break;
                    case Check::Real:
                        if (at[0] == 0 ? !all_zero(at + 1, 5) : (c.non_negative && (at[5] & 0x80))) return false;
                        break;
                    case Check::Sign:
                        if (at[c.step - 1] & 0x80) return false;
                        break;
                }
            }
        }
        return true;
    }

    void clamp(Record& r) const {
        for (const auto& f : fields_)
            if (f.clamp == Clamp::NonNegative) f.clamp_negative(r);
    }

    // Reconciles this node's copy with what another node wrote meanwhile. `base` is the copy as this
    // node read it, `mine` as it is now, `disk` what the file holds now. A quantity gets the disk
    // value plus this node's change; any other field this node's value where it changed it, else
    // the disk's.
    Record merge(const Record& base, const Record& mine, const Record& disk) const {
        Record out = disk;
        for (const auto& f : fields_) {
            for (std::size_t i = 0; i < f.count; ++i) {
                FieldValue b = f.get(base, i), m = f.get(mine, i);
                if (b == m) continue;  // unchanged here: the disk value stands
                if (f.merge == Merge::Quantity) {
                    FieldValue d = f.get(disk, i);
                    if (auto bi = std::get_if<std::int64_t>(&b)) {
                        std::int64_t delta = std::get<std::int64_t>(m) - *bi;
                        f.set(out, i, std::get<std::int64_t>(d) + delta);
                        continue;
                    }
                    if (auto bd = std::get_if<double>(&b)) {
                        f.set(out, i, std::get<double>(d) + (std::get<double>(m) - *bd));
                        continue;
                    }
                }
                f.set(out, i, m);
            }
        }
        return out;
    }

    // The first field whose wire, clamp or merge kind does not fit what it holds, and why; empty
    // when every field fits.
    std::string first_unfit_field() const {
        for (const auto& f : fields_) {
            const std::string name(f.name);
            if (f.member_wire != f.wire) return name + ": its member's type and its wire type differ";
            const bool text = f.wire == Wire::ShortString;
            if (text && (f.capacity < 1 || f.capacity > 255)) return name + ": a length byte holds 1 to 255";
            if (text && f.merge != Merge::Value) return name + ": text merges as a value";
            if (f.clamp == Clamp::NonNegative && (text || f.wire == Wire::U8))
                return name + ": its wire type cannot go below 0";
            if (f.merge == Merge::Link && f.wire != Wire::I16 && f.wire != Wire::I32)
                return name + ": a link is a signed whole number";
            if (f.merge == Merge::Link && f.clamp != Clamp::Keep) return name + ": a link's -1 means none";
        }
        return {};
    }

    // The first field that does not start where the one before it ended, or empty when the
    // fields cover the record exactly.
    std::string first_gap() const {
        std::size_t expected = 0;
        for (const auto& f : fields_) {
            if (f.offset != expected)
                return std::string(f.name) + " at " + std::to_string(f.offset) + ", expected " +
                       std::to_string(expected);
            expected += f.size();
        }
        if (expected != size_) return "end at " + std::to_string(expected) + ", expected " + std::to_string(size_);
        return {};
    }

private:
    // What is_normal looks at, worked out once from the fields.
    struct Check {
        enum Kind : std::uint8_t { Text, Real, Sign } kind;
        bool non_negative;
        std::size_t offset, count, step, capacity;
    };

    static bool all_zero(const std::uint8_t* p, std::size_t n) {
        std::uint64_t seen = 0;
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            seen |= word;
        }
        for (; n > 0; --n, ++p) seen |= *p;
        return seen == 0;
    }

    // Without a plan (fields out of offset order, or reaching past the record) every record takes
    // the long way through normalize, which handles those too.
    void plan_checks() {
        std::size_t covered = 0;
        for (const auto& f : fields_) {
            if (f.offset < covered || f.offset + f.size() > size_) return;
            if (f.offset > covered) zeros_.emplace_back(covered, f.offset - covered);
            covered = f.offset + f.size();
            const bool clamps = f.clamp == Clamp::NonNegative;
            const std::size_t step = f.element_size();
            if (f.wire == Wire::ShortString) checks_.push_back({Check::Text, false, f.offset, f.count, step, f.capacity});
            else if (f.wire == Wire::Real48) checks_.push_back({Check::Real, clamps, f.offset, f.count, step, 0});
            else if (clamps) checks_.push_back({Check::Sign, true, f.offset, f.count, step, 0});
        }
        if (covered < size_) zeros_.emplace_back(covered, size_ - covered);
        planned_ = true;
    }

    std::string_view name_;
    std::size_t size_;
    std::vector<Field<Record>> fields_;
    bool planned_ = false;
    std::vector<std::pair<std::size_t, std::size_t>> zeros_;  // offset, length
    std::vector<Check> checks_;
};

}  // namespace vorth
