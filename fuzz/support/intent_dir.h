#pragma once
// The entries the fuzzed record intents plant in the directory of unfinished writes, one file of
// the input each: what it is in the low three bits of its tag, the name it goes under in the next
// two, the record number of that name in the top three.
#include <cstdint>
#include <string>

namespace vorth::fuzz {

enum class IntentKind : std::uint8_t {
    Raw = 1,        // the bytes as they are
    Sealed = 2,     // runs, [offset in the record: 2 bytes][length: 2 bytes][bytes], made whole for the file named
    SealedCut = 3,  // the same, cut short as a killed writer leaves it
    Directory = 4,
    Symlink = 5,  // to a file outside the game, a record file, a device or the directory itself, by the first byte
    Fifo = 6,
    Foreign = 7,  // whole, but for the other record file
};

enum class IntentName : std::uint8_t {
    Players = 0,    // PLAYER.DAT.<n>
    Sieges = 1,     // COMBAT.DAT.<n>
    LowerCase = 2,  // player.dat.<n>, which the game never makes
    Given = 3,      // the bytes up to the first NUL, the rest being the content
};

inline std::uint8_t intent_tag(IntentKind kind, IntentName name, int record = 0) {
    return static_cast<std::uint8_t>(static_cast<int>(kind) | static_cast<int>(name) << 3 | (record & 7) << 5);
}

// Runs for a sealed entry: `offset` within the record.
inline std::string intent_run(std::uint16_t offset, const std::string& bytes) {
    std::string out;
    out += static_cast<char>(offset & 0xff);
    out += static_cast<char>(offset >> 8);
    out += static_cast<char>(bytes.size() & 0xff);
    out += static_cast<char>((bytes.size() >> 8) & 0xff);
    return out + bytes;
}

}  // namespace vorth::fuzz
