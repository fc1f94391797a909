#pragma once
// The game directory the fuzzed check and repair work on: the kind of file in the low four bits
// of a tag, a number from 0 to 15 in the high four (the realm of a mailbox, a news file or a
// search party; the day of a daily news file).
#include <cstdint>
#include <string>

namespace vorth::fuzz {

enum class CheckFile : std::uint8_t {
    Players = 1,
    Sieges = 2,
    Settings = 3,
    Calendar = 4,
    Market = 5,
    Mailbox = 6,
    MailboxBeingRead = 7,
    DailyNews = 8,
    PersonalNews = 9,
    CrierBoard = 10,
    CrierSeed = 11,
    SearchParty = 12,
};

inline std::uint8_t check_tag(CheckFile kind, int number = 0) {
    return static_cast<std::uint8_t>(static_cast<int>(kind) | (number & 15) << 4);
}

// The file a tag stands for; empty for a tag of no kind.
inline std::string check_file_name(std::uint8_t tag) {
    const int n = tag >> 4;
    switch (static_cast<CheckFile>(tag & 15)) {
        case CheckFile::Players: return "PLAYER.DAT";
        case CheckFile::Sieges: return "COMBAT.DAT";
        case CheckFile::Settings: return "GAME.DAT";
        case CheckFile::Calendar: return "TIME.DAT";
        case CheckFile::Market: return "SHOP.DAT";
        case CheckFile::Mailbox: return "MAIL" + std::to_string(n + 1) + ".DAT";
        case CheckFile::MailboxBeingRead: return "MAIL" + std::to_string(n + 1) + "R.DAT";
        case CheckFile::DailyNews: return "NEWS" + std::to_string(n % 7 + 1) + ".DAT";
        case CheckFile::PersonalNews: return "PLYRNEWS." + std::to_string(n);
        case CheckFile::CrierBoard: return "CRIER.DAT";
        case CheckFile::CrierSeed: return "CRIER.BAK";
        case CheckFile::SearchParty: return "SEARCH" + std::to_string(n) + ".DAT";
    }
    return {};
}

}  // namespace vorth::fuzz
