#pragma once
// What the game promises after any action of a visit: records that read back as written, no
// negative stores, links to realms and sieges that exist, names and deities held once, and a
// caller's terminal that only ever got text and the door's own sequences, no row wider than the
// screen.
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/expedition_records.h"
#include "core/player_record.h"
#include "platform/change_watch.h"
#include "platform/game_dir.h"

namespace vorth::sim {

// What this process changed in the game's files since the last check, heard as it wrote: the
// record files by record, the mailboxes by name. One listens at a time.
class ChangeLog {
public:
    ChangeLog();
    ~ChangeLog();
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    struct Records {
        bool whole = false;       // replaced, deleted or appended to: read it all again
        std::vector<bool> dirty;  // by record number
        bool touched() const { return whole || !dirty.empty(); }
    };
    Records players, sieges;
    std::vector<std::string> mailboxes;  // as written, each once
    bool empty() const { return !players.touched() && !sieges.touched() && mailboxes.empty(); }
    // Forgets the changes, not the scratch files standing.
    void clear();
    // Scratch files (*.TMP) written or renamed into place and not yet renamed away or deleted: the
    // rewrites still under way, none between two actions.
    const std::vector<std::string>& scratch() const { return scratch_; }

private:
    static void heard(const std::string& path, FileChange change, off_t offset, std::size_t size);
    std::vector<std::string> scratch_;
};

// The files' checks, kept from one to the next: a record whose bytes are the ones it had when it
// was last found sound is not decoded again, so a check after every action costs what the action
// changed, and the sim reads the realms from the check instead of the file again.
class FileCheck {
public:
    // Every fault found, one line each; empty when the files keep every promise.
    std::vector<std::string> check(const GameDir& dir);
    // The same promises over what `log` says changed since the last check, which it forgets: the
    // realms and sieges are checked again only when one of their records moved, and only the
    // records that moved are read.
    std::vector<std::string> check_changes(const GameDir& dir, ChangeLog& log);
    // A record file changed though the log heard nothing of it (written some way the game does not
    // write): the log is told to read it whole. Stat is all it costs; for the visit's end.
    void notice_unheard(const GameDir& dir, ChangeLog& log) const;
    // The records the last check found changed, by number.
    const std::vector<int>& players_changed() const { return players_.changed; }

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
        std::vector<int> changed;  // records whose bytes differ between `before` and `bytes`
        bool all_changed = false;  // or they may differ anywhere
        std::vector<std::array<std::string, 2>> names;  // each record's names as compared
        bool identity_moved = true;  // a name, deity or free record changed since the last comparison
        struct stat stamp {};  // the file as the last read found it (none: st_nlink 0)
    };

private:
    std::vector<std::string> links_and_names();
    std::vector<std::pair<std::string_view, std::size_t>> held_names_;  // room for the comparison
    std::vector<std::string> identity_faults_;  // the names and deities held twice, as last compared
    Seen<PlayerRecord> players_;
    Seen<SiegeRecord> sieges_;
};

// A scratch file left standing: a rewrite that never finished. The first looks in the directory,
// the second at what the log heard.
std::optional<std::string> check_scratch(const GameDir& dir);
std::optional<std::string> check_scratch(const ChangeLog& log);

// One check from nothing.
std::vector<std::string> check_files(const GameDir& dir);
std::vector<std::string> check_output(std::string_view output, bool ansi);

// The output's check as the output grows: each call reads what was sent since the last one, as a
// terminal in the mode the door is in now (a caller answers the door's colour question after its
// first screen), and stops at the first fault, once found.
class OutputCheck {
public:
    // `output` is everything sent so far. A sequence still being sent waits for its end.
    std::vector<std::string> more(std::string_view output, bool ansi) { return scan(output, ansi, false); }
    // The output is whole: a sequence cut off at its end is a fault.
    std::vector<std::string> finish(std::string_view output, bool ansi) { return scan(output, ansi, true); }

private:
    std::vector<std::string> scan(std::string_view output, bool ansi, bool whole);
    std::size_t done_ = 0;
    int column_ = 1;
    bool wide_reported_ = false;
    bool placed_past_edge_ = false;  // a move, not a wrap, put the cursor where it is
    bool stopped_ = false;
};

// A readable dump of record n of PLAYER.DAT from raw file bytes, one field a line.
std::string describe_player(const std::vector<std::uint8_t>& file, int n);
// The fields of record n that differ between two copies of PLAYER.DAT.
std::string player_changes(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int n);

}  // namespace vorth::sim
