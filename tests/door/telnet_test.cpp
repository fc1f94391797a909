#include <gtest/gtest.h>

#include "door/telnet.h"

namespace vorth {
namespace {

struct TelnetCase {
    const char* what;
    std::string wire;
    std::string data;
};

TEST(Telnet, RemovesProtocolFromWhatTheCallerSends) {
    const TelnetCase cases[] = {
        {"plain data", "abc", "abc"},
        {"IAC IAC is 255", "a\xff\xff" "b", "a\xff" "b"},
        {"negotiation skipped", "\xff\xfb\x01" "x\xff\xfd\x03y", "xy"},
        {"subnegotiation skipped", std::string("a\xff\xfa\x18\x00VT100\xff\xf0" "b", 13), "ab"},
        {"IAC IAC inside a subnegotiation", "\xff\xfa\x1f\xff\xff\x50\xff\xf0z", "z"},
        {"two-byte commands are exactly two bytes", "\xff\xf1q\xff\xf6r", "qr"},
    };
    for (const auto& c : cases) {
        TelnetFilter filter;
        std::string out;
        filter.feed(c.wire, out);
        EXPECT_EQ(out, c.data) << c.what;
    }
}

TEST(Telnet, CommandsSplitAcrossReadsAreStillRemoved) {
    TelnetFilter filter;
    std::string out;
    const std::string wire = "a\xff\xfb\x01" "b\xff\xfa\x18xyz\xff\xf0" "c";
    for (char c : wire) filter.feed(std::string(1, c), out);
    EXPECT_EQ(out, "abc");
}

TEST(Telnet, OutputDoublesByte255) {
    std::string out;
    telnet_escape("a\xff" "b\xff\xff", out);
    EXPECT_EQ(out, "a\xff\xff" "b\xff\xff\xff\xff");
}

}  // namespace
}  // namespace vorth
