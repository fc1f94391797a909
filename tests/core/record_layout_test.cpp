#include <gtest/gtest.h>

#include <random>

#include "core/expedition_records.h"
#include "core/game_settings.h"
#include "core/player_record.h"
#include "core/real48.h"
#include "core/record_text.h"

namespace vorth {
namespace {

TEST(Real48, KnownVectors) {
    struct Case {
        double value;
        Real48Bytes bytes;
    } cases[] = {
        {0.0, {0, 0, 0, 0, 0, 0}},
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {2.5, {0x82, 0, 0, 0, 0, 0x20}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {100.0, {0x87, 0, 0, 0, 0, 0x48}},
        {-1234.5, {0x8b, 0, 0, 0, 0x50, 0x9a}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode_real48(c.value), c.bytes) << c.value;
        EXPECT_EQ(decode_real48(c.bytes), c.value) << c.value;
    }
}

TEST(Real48, EdgesRoundSaturateAndVanish) {
    EXPECT_EQ(encode_real48(1e-50), (Real48Bytes{}));  // below the smallest: zero
    EXPECT_EQ(encode_real48(std::nan("")), (Real48Bytes{}));
    Real48Bytes huge = encode_real48(1e300);
    EXPECT_EQ(huge[0], 255);
    EXPECT_EQ(huge[5], 0x7f);
    EXPECT_GT(decode_real48(huge), 1.7e38);
    // An exponent byte of 0 means zero whatever the mantissa holds.
    EXPECT_EQ(decode_real48(Real48Bytes{0, 1, 2, 3, 4, 5}), 0.0);
    // Whole numbers up to 2^39 survive exactly; beyond that they round to even.
    EXPECT_EQ(decode_real48(encode_real48(549755813887.0)), 549755813887.0);
    EXPECT_EQ(decode_real48(encode_real48(1099511627777.0)), 1099511627776.0);
}

TEST(GameSettingsLayout, CoversTheRecordAndHasKnownBytes) {
    EXPECT_EQ(game_settings_layout().first_gap(), "");
    GameSettings defaults;
    auto bytes = game_settings_layout().encode(defaults);
    std::vector<std::uint8_t> expected = {0x0A, 0x00, 0x19, 0x00, 0x05, 0x00, 0x96, 0x00, 0x64, 0x00, 0xFA, 0x00,
                                          0x00, 0x00, 0xDC, 0x05, 0x00, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x01};
    expected.resize(51, 0);  // the 28 reserved bytes
    for (std::uint8_t b : {0x0F, 0x00, 0x2D, 0x00}) expected.push_back(b);
    EXPECT_EQ(bytes, expected);
}

TEST(GameSettingsLayout, KeepsReservedBytesAndSurvivesShortInput) {
    std::vector<std::uint8_t> bytes(55, 0);
    bytes[30] = 0x77;
    bytes[53] = 0xff;
    bytes[54] = 0xff;  // protection_turns -1
    GameSettings s = game_settings_layout().decode(bytes);
    EXPECT_EQ(s.reserved[7], 0x77);
    EXPECT_EQ(s.protection_turns, -1);
    EXPECT_EQ(game_settings_layout().encode(s), bytes);
    GameSettings partial = game_settings_layout().decode(std::vector<std::uint8_t>{5, 0});
    EXPECT_EQ(partial.turns_per_day, 5);
    EXPECT_EQ(partial.start_land, 0);
}

// A layout whose field could not hold its member faithfully, would add up text or links, or
// would clamp "none" into record 0 is refused when it is built.
TEST(RecordLayout, AFieldWhoseKindsDoNotFitItsTypeIsRefused) {
    struct Sample {
        std::string name;
        std::int16_t link = -1;
        std::int32_t amount = 0;
        std::uint8_t flag = 0;
        double rating = 0;
    };
    using S = Sample;
    using F = Field<Sample>;
    constexpr Clamp K = Clamp::Keep, Z = Clamp::NonNegative;
    constexpr Merge V = Merge::Value, Q = Merge::Quantity, L = Merge::Link;
    const struct {
        const char* what;
        F field;
        const char* fault;  // nullptr: the field fits
    } cases[] = {
        {"text as a value", field<&S::name>("name", 0, Wire::ShortString, K, V), nullptr},
        {"a link kept as it is", field<&S::link>("link", 0, Wire::I16, K, L), nullptr},
        {"a clamped quantity", field<&S::amount>("amount", 0, Wire::I32, Z, Q), nullptr},
        {"a rating", field<&S::rating>("rating", 0, Wire::Real48, Z, V), nullptr},
        {"text added up", field<&S::name>("name", 0, Wire::ShortString, K, Q), "name: text merges as a value"},
        {"text as a link", field<&S::name>("name", 0, Wire::ShortString, K, L), "name: text merges as a value"},
        {"text clamped", field<&S::name>("name", 0, Wire::ShortString, Z, V), "name: its wire type cannot go below 0"},
        {"more text than a length byte counts", field<&S::name>("name", 0, Wire::ShortString, K, V, 256),
         "name: a length byte holds 1 to 255"},
        {"a link clamped", field<&S::link>("link", 0, Wire::I16, Z, L), "link: a link's -1 means none"},
        {"a link on a real", field<&S::rating>("rating", 0, Wire::Real48, K, L), "rating: a link is a signed whole number"},
        {"an unsigned byte clamped", field<&S::flag>("flag", 0, Wire::U8, Z, V), "flag: its wire type cannot go below 0"},
        {"32 bits on a 16-bit wire", field<&S::amount>("amount", 0, Wire::I16, K, Q),
         "amount: its member's type and its wire type differ"},
        {"16 bits on a 32-bit wire", field<&S::link>("link", 0, Wire::I32, K, L),
         "link: its member's type and its wire type differ"},
        {"a number on a text wire", field<&S::amount>("amount", 0, Wire::ShortString, K, V),
         "amount: its member's type and its wire type differ"},
        {"a real on a whole-number wire", field<&S::rating>("rating", 0, Wire::I32, K, V),
         "rating: its member's type and its wire type differ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string fault;
        try {
            RecordLayout<Sample> layout("Sample", 64, {c.field});
        } catch (const std::logic_error& e) {
            fault = e.what();
        }
        EXPECT_EQ(fault, c.fault ? std::string("Sample: ") + c.fault : std::string());
    }
}

// The game's record layouts, and one with bytes between and after its fields (which encode as
// zeros), each handed to `check`.
struct GappedSample {
    std::string name;
    std::int32_t amount = 0;
    std::int16_t link = 0;
    double rating = 0;
};

template <typename Check>
void for_each_layout(Check check) {
    check(player_record_layout());
    check(siege_record_layout());
    check(search_party_layout());
    check(game_settings_layout());
    using S = GappedSample;
    check(RecordLayout<GappedSample>("Gapped", 40, {
        field<&S::name>("name", 2, Wire::ShortString, Clamp::Keep, Merge::Value, 10),
        field<&S::amount>("amount", 20, Wire::I32, Clamp::NonNegative, Merge::Quantity),
        field<&S::link>("link", 24, Wire::I16, Clamp::Keep, Merge::Link),
        field<&S::rating>("rating", 28, Wire::Real48, Clamp::NonNegative, Merge::Value),
    }));
}

// Bytes of every kind (text lengths past what follows them, stray bytes after a text, negative
// stores, reals the game would write otherwise) come out of the in-place normalizing exactly as a
// whole decode, clamp and encode leaves them, and bytes as the game writes them stay as they are.
TEST(RecordLayout, NormalizingInPlaceIsDecodingClampingAndEncodingAgain) {
    std::mt19937 random(25);
    auto check = [&](const auto& layout) {
        SCOPED_TRACE(std::string(layout.name()));
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<std::uint8_t> bytes(layout.size());
            // Some records mostly zero, as real ones are, others noise throughout.
            const unsigned density = trial % 2 ? 256 : 16;
            for (auto& b : bytes) b = random() % 256 < density ? static_cast<std::uint8_t>(random()) : 0;
            auto record = layout.decode(bytes);
            layout.clamp(record);
            const std::vector<std::uint8_t> expected = layout.encode(record);
            std::vector<std::uint8_t> normalized = bytes;
            layout.normalize(normalized);
            ASSERT_EQ(normalized, expected) << "trial " << trial;
            layout.normalize(normalized);
            ASSERT_EQ(normalized, expected) << "trial " << trial << ", normalized twice";
        }
    };
    for_each_layout(check);
}

// A record as the game writes it is passed over without a write, so every byte that could make
// it otherwise must be seen: one byte changed anywhere in such a record (a text's length or a byte
// past it, a real's exponent or mantissa, a sign, a byte between fields) still normalizes exactly
// as a whole decode, clamp and encode leaves it.
TEST(RecordLayout, NormalizingSeesOneByteChangedAnywhereInANormalRecord) {
    std::mt19937 random(26);
    auto check = [&](const auto& layout) {
        SCOPED_TRACE(std::string(layout.name()));
        std::vector<std::uint8_t> noise(layout.size());
        for (auto& b : noise) b = static_cast<std::uint8_t>(random());
        auto record = layout.decode(noise);
        layout.clamp(record);
        const std::vector<std::uint8_t> normal = layout.encode(record);
        ASSERT_TRUE(layout.is_normal(normal));
        for (std::size_t at = 0; at < normal.size(); ++at) {
            // A low bit (a stray byte, a zero exponent's mantissa), the sign bit, and all bits.
            for (std::uint8_t value : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
                std::vector<std::uint8_t> bytes = normal;
                bytes[at] ^= value;
                auto again = layout.decode(bytes);
                layout.clamp(again);
                const std::vector<std::uint8_t> expected = layout.encode(again);
                layout.normalize(bytes);
                ASSERT_EQ(bytes, expected) << "byte " << at << " changed by " << int{value};
            }
        }
    };
    for_each_layout(check);
}

TEST(RecordText, DumpParsesBackAndRefusesNonsense) {
    GameSettings s;
    s.start_gold = -7;
    s.reserved[0] = 200;
    auto lines = dump_record(game_settings_layout(), s);
    GameSettings back;
    EXPECT_EQ(parse_record(game_settings_layout(), lines, back), "");
    EXPECT_EQ(game_settings_layout().encode(back), game_settings_layout().encode(s));

    GameSettings t;
    EXPECT_EQ(parse_record(game_settings_layout(), {"# comment", "", "turns_per_day = 99999"}, t), "");
    EXPECT_EQ(t.turns_per_day, 32767);  // pinned, not wrapped
    EXPECT_NE(parse_record(game_settings_layout(), {"no_such_field = 1"}, t), "");
    EXPECT_NE(parse_record(game_settings_layout(), {"reserved[29] = 1"}, t), "");
    EXPECT_NE(parse_record(game_settings_layout(), {"start_land = ten"}, t), "");
    EXPECT_EQ(parse_record(game_settings_layout(), {"start_land = ten"}, t, "GAME.DAT.txt"),
              "GAME.DAT.txt:1: expected a whole number");
}

TEST(RecordText, QuotedTextsRoundTrip) {
    std::string out;
    for (std::string s : {std::string("plain"), std::string("`9say \"hi\" \\ \x01\xc4")}) {
        ASSERT_TRUE(unquote_text(quote_text(s), out));
        EXPECT_EQ(out, s);
    }
    EXPECT_FALSE(unquote_text("\"open", out));
    EXPECT_FALSE(unquote_text("\"bad \\q\"", out));
}

}  // namespace
}  // namespace vorth
