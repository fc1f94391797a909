#pragma once
// The directory as a change set sees it while it is staged (see staged_changes.h). Files it has not
// touched are read from the disk as they are; a file it touches is read whole into memory once and
// changed there. A record file first reached through its records is locked whole instead, and is
// not held in memory: it is read through a small window from its locked descriptor, and what its
// record writes change is kept as runs of changed bytes laid over what the window reads, so that
// the change set's memory grows with what it changes, not with the file, and the journal carries
// those bytes and no more: a day that changes a few bytes of every realm holds and journals a few
// bytes a realm. Such a file is read into memory whole only when something else than a record
// operation reaches it. The changes are logged in order as the journal's steps. Internal to the game
// directory; everything else uses GameDir and StagedChanges.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/change_journal.h"
#include "platform/file_io.h"
#include "platform/game_dir.h"

namespace vorth {

class Staging {
public:
    explicit Staging(const GameDir& dir) : dir_(dir) {}
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    std::optional<std::string> find(std::string_view name);
    std::vector<std::string> list_matching(std::string_view pattern);
    bool remove(std::string_view name);
    void rename(std::string_view from, std::string_view to);
    void append(std::string_view name, std::span<const std::uint8_t> bytes);
    std::optional<std::vector<std::uint8_t>> read_bytes(std::string_view name);
    void write_bytes(std::string_view name, std::span<const std::uint8_t> bytes);
    std::int64_t record_count(std::string_view name, std::size_t record_size);
    bool read_record(std::string_view name, std::int64_t index, std::span<std::uint8_t> out);
    void write_record(std::string_view name, std::int64_t index, std::span<const std::uint8_t> data,
                      std::span<const std::uint8_t> gap_record);
    void read_all_records(std::string_view name, std::size_t record_size, const GameDir::RecordVisit& visit);
    void update_all_records(std::string_view name, std::size_t record_size, const GameDir::IndexedChange& change);
    bool update_record(std::string_view name, std::int64_t index, std::size_t record_size,
                       const GameDir::RecordChange& change, std::span<const std::uint8_t> gap_record);

    // The journal's steps: the log in order, with the writes to a file that only ever had its
    // records written reduced to the runs of bytes they changed (or, for a file only ever replaced
    // whole, to its last version), at the place of that file's last change. A rewrite that changed
    // nothing is no step at all.
    void write_journal(JournalWriter& journal);

private:
    struct Run {
        std::size_t begin = 0, end = 0;
    };
    struct File {
        std::string key;            // its name in upper case
        std::string disk_name;      // as named in the directory, or as it will be created
        bool on_disk = false;       // there when the change set first looked
        bool exists = false;        // there as the change set sees it
        bool loaded = false;        // `bytes` hold it as the change set has it (or it is windowed)
        std::vector<std::uint8_t> bytes;
        // A locked record file read through `window` from its lock: its bytes as the change set has
        // them are the disk's (zeros past the disk's end) with `overlay` laid over them. The runs of
        // the overlay are kept apart by more than the gap the journal joins across, and so are the
        // journal's writes as they are.
        bool windowed = false;
        std::uint64_t size = 0;       // its size as the change set has it, while windowed
        std::uint64_t disk_size = 0;  // as it was on the disk when locked
        std::map<std::uint64_t, std::vector<std::uint8_t>> overlay;
        std::vector<std::uint8_t> window;
        std::uint64_t window_at = 0;
        // As it was, for a file read without its lock; a locked record file is read again from its
        // lock when that is wanted, instead of being held twice.
        std::vector<std::uint8_t> original;
        Fd lock;                    // a record file: locked whole from before its first read
        std::size_t record_size = 0;
        std::vector<Run> changed;   // what its record writes changed, while records_only
        int last_step = -1;
        bool records_only = true;   // every step a record write of one size
        bool replaced_only = true;  // every step a whole replacement
    };
    struct Step {
        JournalStep step;   // a record write's bytes are taken only if the journal wants them
        std::string key;    // the file it belongs to (a rename: its source)
        std::uint64_t length = 0;
    };
    File& known(std::string_view name);
    // The file as the change set has it, locked first (and windowed) when it is reached `as_records`
    // of that size, and held whole when it is reached otherwise.
    File& reached(std::string_view name, bool as_records, std::size_t record_size = 0);
    // About to be changed otherwise than record by record: its record writes so far take their bytes.
    void whole_from_now(File& file);
    // A windowed file read into `bytes` whole, its overlay's runs kept as its changed runs.
    void hold_whole(File& file);
    std::uint64_t size_of(const File& file) const { return file.windowed ? file.size : file.bytes.size(); }
    // The bytes at `at` as the change set has them (zeros past its end).
    void read_at_staged(File& file, std::uint64_t at, std::span<std::uint8_t> out);
    void read_from_disk(File& file, std::uint64_t at, std::span<std::uint8_t> out);
    // The window over [at, at + length), read afresh unless it holds that already.
    void move_window(File& file, std::uint64_t at, std::size_t length);
    // Where the window holds these bytes as they are on the disk, when nothing is laid over them
    // and they fit in it; nothing otherwise.
    const std::uint8_t* as_on_disk(File& file, std::uint64_t at, std::size_t length);
    void lay_over(File& file, std::uint64_t at, std::span<const std::uint8_t> data);
    void log(File& file, JournalStep step, std::uint64_t length = 0);
    void mark_changed(File& file, std::size_t at, std::span<const std::uint8_t> data);
    void put_record(File& file, std::int64_t index, std::span<const std::uint8_t> data,
                    std::span<const std::uint8_t> gap_record, bool fill_gap);
    std::vector<std::uint8_t> as_it_was(const File& file);
    void add_records(JournalWriter& journal, File& file);

    const GameDir& dir_;
    std::map<std::string, File> files_;  // by upper-case name
    std::vector<Step> log_;
    std::vector<std::uint8_t> as_was_;  // a record write's bytes as they were, reused
};

}  // namespace vorth
