#include <gtest/gtest.h>

#include "core/number_text.h"

namespace vorth {
namespace {

TEST(NumberText, ThousandsSeparatorsByBoundary) {
    EXPECT_EQ(long_commas(0), "0");
    EXPECT_EQ(long_commas(999), "999");
    EXPECT_EQ(long_commas(1000), "1,000");             // 4 digits: the first comma
    EXPECT_EQ(long_commas(1234567), "1,234,567");
    EXPECT_EQ(long_commas(2147483647), "2,147,483,647");
    EXPECT_EQ(group_thousands("1234567890123"), "1234,567,890,123");  // at most three commas
    EXPECT_EQ(int_commas(32767), "32,767");
    EXPECT_EQ(int_text(-5), "-5");
    // The sign stays in front: -123 has no comma, -1234 has one.
    EXPECT_EQ(long_commas(-123), "-123");
    EXPECT_EQ(long_commas(-1234), "-1,234");
}

TEST(NumberText, FixedPointKeepsCommasOutOfTheFraction) {
    EXPECT_EQ(real_commas(1234.5, 2), "1,234.50");
    EXPECT_EQ(real_commas(1234.5, 0), "1,235");  // halves away from zero
    EXPECT_EQ(real_commas(-2.5, 0), "-3");
    EXPECT_EQ(real_commas(0.005, 2), "0.01");
    EXPECT_EQ(real_commas(1e12, 0), "1000,000,000,000");
    EXPECT_EQ(real_commas(-0.25, 2), "-0.25");
    // Whole numbers read the same whether a 64-bit integer holds them or not, and a value
    // that rounds to nothing from below keeps its sign, as the C library writes it.
    const std::pair<double, const char*> whole[] = {
        {-1234567.0, "-1,234,567"},
        {-0.4, "-0"},
        {1e18, "1000000000,000,000,000"},
        {1e20, "100000000000,000,000,000"},
    };
    for (const auto& [value, text] : whole) EXPECT_EQ(real_commas(value, 0), text) << value;
}

TEST(NumberText, AbbreviationsCutTheirDigit) {
    EXPECT_EQ(short_count(123), "123");
    EXPECT_EQ(short_count(1234), "1,234");        // 4..6 digits
    EXPECT_EQ(short_count(12345), "12,345");
    EXPECT_EQ(short_count(999999), "999,999");
    EXPECT_EQ(short_count(1234567), "1.2m");      // 7..9 digits
    EXPECT_EQ(short_count(1299999), "1.2m");      // cut, not rounded
    EXPECT_EQ(short_count(987654321), "987.6m");
    EXPECT_EQ(short_count(1234567890), "1.2b");   // 10..12 digits
    EXPECT_EQ(short_count(-1234567), "-1.2m");
    EXPECT_EQ(short_real(1234567.6), "1.2m");
    EXPECT_EQ(short_real(999.5), "1,000");
    EXPECT_EQ(short_real(123456789012.0), "123.4b");
    EXPECT_EQ(short_real(1234567890123.0), "1234567890123");  // 13 digits: unchanged
}

}  // namespace
}  // namespace vorth
