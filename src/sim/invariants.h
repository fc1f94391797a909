#pragma once
// What the game promises after any visit: records that read back as written, no negative stores,
// links to realms and sieges that exist, names and deities held once, and a caller's terminal that
// only ever got text and the door's own sequences, no row wider than the screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/expedition_records.h"
#include "core/player_record.h"
#include "platform/game_dir.h"

namespace vorth::sim {

// The files' checks, kept from one to the next: a record whose bytes are the ones it had when it
// was last found sound is not decoded again, so a check after every visit costs what the visit
// changed, and the sim reads the realms from the check instead of the file again.
class FileCheck {
public:
    // Every fault found, one line each; empty when the files keep every promise.
    std::vector<std::string> check(const GameDir& dir);

    // PLAYER.DAT as the last check read it, as the check before that read it, and its records.
    const std::vector<std::uint8_t>& player_bytes() const { return players_.bytes; }
    const std::vector<std::uint8_t>& player_bytes_before() const { return players_.before; }
    const std::vector<PlayerRecord>& players() const { return players_.records; }

    template <class Record>
    struct Seen {
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> spare;  // room for the next read
        std::vector<Record> records;
        std::vector<bool> sound;  // decoded, re-encoded and in range when last read
    };

private:
    Seen<PlayerRecord> players_;
    Seen<SiegeRecord> sieges_;
};

// One check from nothing.
std::vector<std::string> check_files(const GameDir& dir);
std::vector<std::string> check_output(std::string_view output, bool ansi);

// A readable dump of record n of PLAYER.DAT from raw file bytes, one field a line.
std::string describe_player(const std::vector<std::uint8_t>& file, int n);
// The fields of record n that differ between two copies of PLAYER.DAT.
std::string player_changes(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int n);

}  // namespace vorth::sim
