// Whatever a caller's terminal (or a telnet client) sends, only keys the game understands come out:
// printable CP437, Enter, Backspace, Ctrl-C and the arrows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "door/key_decoder.h"
#include "door/telnet.h"

namespace {
bool acceptable(int key) {
    if (key == vorth::kKeyEnter || key == vorth::kKeyBackspace || key == vorth::kKeyCtrlC) return true;
    if (key >= vorth::kKeyUp && key <= vorth::kKeyLeft) return true;
    return (key >= 32 && key < 127) || (key >= 128 && key < 255);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool telnet = data[0] & 1;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string decoded;
    if (telnet) {
        vorth::TelnetFilter filter;
        // Split the input at arbitrary points, as reads would.
        for (std::size_t at = 0; at < bytes.size(); at += 1 + (static_cast<unsigned char>(bytes[at]) % 7))
            filter.feed(bytes.substr(at, 1 + (static_cast<unsigned char>(bytes[at]) % 7)), decoded);
        if (decoded.size() > bytes.size()) std::abort();
    } else {
        decoded = bytes;
    }
    vorth::KeyDecoder decoder;
    std::vector<int> keys;
    for (char c : decoded) {
        decoder.feed(static_cast<std::uint8_t>(c), keys);
        if (static_cast<unsigned char>(c) == 0x1f) decoder.timeout();
    }
    decoder.timeout();
    for (int key : keys)
        if (!acceptable(key)) std::abort();
    if (keys.size() > decoded.size()) std::abort();
    return 0;
}
