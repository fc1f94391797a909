#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/key_decoder.h"

namespace vorth {
namespace {

std::vector<int> decode(const std::string& bytes, bool then_pause = false) {
    KeyDecoder decoder;
    std::vector<int> keys;
    for (char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
    if (then_pause) decoder.timeout();
    return keys;
}

struct KeyCase {
    const char* what;
    std::string bytes;
    std::vector<int> keys;
};

TEST(KeyDecoder, TurnsTerminalBytesIntoKeys) {
    const KeyCase cases[] = {
        {"lone CR", "a\rb", {'a', kKeyEnter, 'b'}},
        {"lone LF", "a\nb", {'a', kKeyEnter, 'b'}},
        {"CR LF is one Enter", "\r\n", {kKeyEnter}},
        {"CR NUL is one Enter", std::string("\r\0x", 3), {kKeyEnter, 'x'}},
        {"two Enters as CR CR", "\r\r", {kKeyEnter, kKeyEnter}},
        {"CR LF CR LF", "\r\n\r\n", {kKeyEnter, kKeyEnter}},
        {"backspace and delete", "\x08\x7f", {kKeyBackspace, kKeyBackspace}},
        {"ctrl-c reaches the game", "\x03", {kKeyCtrlC}},
        {"other control bytes do not", "\x01\x02\x07\x09\x0b\x1a", {}},
        {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}},
        {"SS3 arrows", "\x1bOA\x1bOD", {kKeyUp, kKeyLeft}},
        {"other sequences vanish", "\x1b[2~\x1b[1;5Cx", {'x'}},
        {"ESC before a letter drops only the ESC", "\x1bq", {'q'}},
        {"CP437 graphics pass", "\xb0\xdb", {0xb0, 0xdb}},
        {"255 never does", "\xff", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoder, LoneEscapeIsDroppedAfterAPause) {
    KeyDecoder decoder;
    std::vector<int> keys;
    decoder.feed(27, keys);
    EXPECT_TRUE(decoder.pending());
    decoder.timeout();
    EXPECT_FALSE(decoder.pending());
    decoder.feed('A', keys);  // not an arrow any more: a plain A
    EXPECT_EQ(keys, std::vector<int>{'A'});
}

TEST(KeyDecoder, RunawaySequenceGivesUpAndKeepsLaterTyping) {
    std::string junk = "\x1b[" + std::string(40, '1') + "hello";
    auto keys = decode(junk);
    ASSERT_GE(keys.size(), 5u);
    EXPECT_EQ(std::string(keys.end() - 5, keys.end()), std::string("hello"));
}

}  // namespace
}  // namespace vorth
