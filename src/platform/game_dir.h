#pragma once
// Every file name the game uses passes through here. The data keeps DOS names in mixed case
// (PLAYER.DAT, enemy.DAT, title1.ans), so lookups ignore case and new files get upper-case names.
// Each operation opens, transfers whole records or lines, and closes: that is what lets several
// nodes share one directory. Record transfers hold a byte-range lock on just that record.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorth {

// Text lines longer than this are cut when read; the game's strings hold at most 255 bytes.
inline constexpr std::size_t kMaxLineLength = 255;

// Named locks that guard work spanning many files (the day's rollover, creating a realm), the one
// that lets a single change set at a time be written or finished (see staged_changes.h), the one
// over the town crier's read-then-rewrite of its board, and one per realm for what only one node
// may do at a time on that realm's files (reading its mailbox): those take the byte `which` + the
// realm's number. InGame is held shared by every running visit, so a sysop's tool that must have
// the game to itself (the repair) finds out without waiting whether anyone is playing; a node that
// crashes lets go of it with its process.
enum class Guard : int { DayRollover = 0, RealmCreation = 1, Commit = 2, Crier = 3, InGame = 4, MailboxReading = 16 };

class GameDir;
class Staging;
class StagedChanges;

// Holds one guard lock for as long as it lives.
class GuardLock {
public:
    GuardLock(GuardLock&& other) noexcept;
    GuardLock& operator=(GuardLock&&) = delete;
    GuardLock(const GuardLock&) = delete;
    ~GuardLock();

private:
    friend class GameDir;
    explicit GuardLock(int fd) : fd_(fd) {}
    int fd_;
};

// Every operation first finishes a change set that a killed process had committed but not carried
// out (see staged_changes.h), so nothing reads the directory half changed. While a StagedChanges
// lives on an object, that object's operations work on the change set instead of the disk; a copy
// of the object made at any time works on the disk, and is refused the record files that the
// change set holds locked.
class GameDir {
public:
    explicit GameDir(std::string path = ".");
    GameDir(const GameDir& other) : path_(other.path_), journal_path_(other.journal_path_), seen_(other.seen_) {}
    GameDir& operator=(const GameDir& other);

    const std::string& path() const { return path_; }

    // The full path of the existing file whose name matches ignoring case, if any.
    std::optional<std::string> find(std::string_view name) const;
    bool exists(std::string_view name) const { return find(name).has_value(); }
    // The path to create a file under: an existing file's own spelling, else the upper-case name.
    std::string path_for_write(std::string_view name) const;

    // Names (as stored) of the files matching a DOS wildcard pattern such as "NEWS*.DAT".
    std::vector<std::string> list_matching(std::string_view pattern) const;
    // Deletes the file if it exists; returns whether it did.
    bool remove(std::string_view name) const;
    // Deletes every file matching the pattern; returns how many.
    int remove_matching(std::string_view pattern) const;
    // Renames atomically, replacing any file already named `to`.
    void rename(std::string_view from, std::string_view to) const;
    // Deletes the scratch files of rewrites whose process is gone (killed between writing and
    // renaming); a live process's scratch file is its rewrite in progress and stays. Returns how
    // many went; one that cannot be deleted is left.
    int remove_orphaned_scratch() const;

    // Text files: CR LF or LF accepted on reading, CR LF written.
    std::optional<std::vector<std::string>> read_lines(std::string_view name) const;
    std::vector<std::string> read_lines_required(std::string_view name) const;
    // One write of all the lines on an append descriptor, so nodes never interleave.
    void append_lines(std::string_view name, const std::vector<std::string>& lines) const;
    // Through a scratch file unique to this process and an atomic rename over the target.
    void write_lines(std::string_view name, const std::vector<std::string>& lines) const;

    // Small binary files read and written whole (a settings record, a party record).
    std::optional<std::vector<std::uint8_t>> read_bytes(std::string_view name) const;
    void write_bytes(std::string_view name, std::span<const std::uint8_t> bytes) const;
    // The first into.size() bytes of a small file, or fewer when it is shorter, in one open, read
    // and close: for a list that reads many small files of a known size at once (an expedition
    // each), where a look at each file's size cost as much as reading it. The count of bytes read;
    // nothing when there is no such file.
    std::optional<std::size_t> read_start(std::string_view name, std::span<std::uint8_t> into) const;

    // Fixed-size records: record n starts at n * size.
    std::int64_t record_count(std::string_view name, std::size_t record_size) const;
    // False when the file is missing or the record lies beyond its end.
    bool read_record(std::string_view name, std::int64_t index, std::span<std::uint8_t> out) const;
    // Creates the file if needed. Records skipped over when writing past the end are filled with
    // `gap_record` (zeros when it is empty).
    void write_record(std::string_view name, std::int64_t index, std::span<const std::uint8_t> data,
                      std::span<const std::uint8_t> gap_record = {}) const;
    // Read-modify-write under one lock. `change` gets the record as on disk (or empty when beyond
    // the end) and returns false to leave the file alone.
    using RecordChange = std::function<bool(std::vector<std::uint8_t>& record, bool existed)>;
    // Every whole record of the file in turn, read under one lock (nothing when the file is missing).
    using RecordVisit = std::function<void(std::int64_t index, std::span<const std::uint8_t> record)>;
    void read_all_records(std::string_view name, std::size_t record_size, const RecordVisit& visit) const;
    // A read-modify-write of every whole record under one lock on the file: `change` gets each
    // record in turn, and only the records it reports changed are written. For list screens that
    // refresh numbers in every realm, where one lock instead of one per record is what keeps
    // them instant.
    using IndexedChange = std::function<bool(std::int64_t index, std::vector<std::uint8_t>& record)>;
    void update_all_records(std::string_view name, std::size_t record_size, const IndexedChange& change) const;
    bool update_record(std::string_view name, std::int64_t index, std::size_t record_size,
                       const RecordChange& change, std::span<const std::uint8_t> gap_record = {}) const;
    // The same passes for a screen that needs only some fields of each record: only these parts of
    // a record (offset and length within it, in order, not overlapping) are read into `record`,
    // which is zero elsewhere, and a changed record has written back only the stretch of each part
    // that `change` made different, in one write per part.
    struct RecordPart {
        std::size_t offset = 0, length = 0;
    };
    void read_record_parts(std::string_view name, std::size_t record_size, std::span<const RecordPart> parts,
                           const RecordVisit& visit) const;
    void update_record_parts(std::string_view name, std::size_t record_size, std::span<const RecordPart> parts,
                             const IndexedChange& change) const;

    // A visit begins: the directory's names are read again at the next lookup, and the next
    // operation looks for a waiting journal. Within a visit they are read once (see game_dir.cpp),
    // so a file given a name not in upper case by hand meanwhile is found from the next visit on.
    void begin_visit() const;

    // Waits for and holds a guard lock (see Guard).
    GuardLock guard(Guard which, int index = 0) const;
    // The same lock without waiting: nothing when another holder has it.
    std::optional<GuardLock> try_guard(Guard which, int index = 0) const;
    // A shared hold on a guard: any number of shared holders at once, and none while it is held
    // whole. Waits for a whole holder to let go.
    GuardLock shared_guard(Guard which, int index = 0) const;

private:
    friend class Staging;
    friend class StagedChanges;
    struct Seen;
    struct Entry {
        std::string name;
        unsigned char type = 0;  // as the directory tells it (DT_REG, ...)
    };
    std::string join(std::string_view name) const;
    // Reads the directory: the spellings of names not in upper case, and the entries matching
    // `pattern` if wanted. False when the directory cannot be read.
    bool read_names(std::string_view pattern, std::vector<Entry>* matching) const;
    // The name to look for a file under: its stored spelling where that is not upper case, else
    // the upper-case name.
    std::string spelling(std::string_view name) const;
    void forget_spelling(std::string_view name) const;
    std::optional<std::string> find_on_disk(std::string_view name) const;
    std::vector<std::string> list_on_disk(std::string_view pattern) const;
    std::string path_for_write_on_disk(std::string_view name) const;
    // Whether a killed process's committed change set is waiting to be finished.
    bool journal_waiting() const;
    void finish_waiting_journal() const;
    // The first time this visit reaches the directory: a waiting journal is finished.
    void settle() const;
    // A pass over every record of a file locked whole; when a killed process's change set turns
    // out to be waiting, the lock goes, the change set is finished and the pass starts again on the
    // file as it then stands. Nothing happens for a missing file or a record size of 0.
    void pass_over_locked_file(std::string_view name, int flags, short lock, std::size_t record_size,
                               const std::function<void(int fd, const std::string& path)>& pass) const;
    std::string path_;
    std::string journal_path_;
    std::shared_ptr<Seen> seen_;
    mutable Staging* staging_ = nullptr;
};

// DOS wildcard match: "*" any run, "?" one character, letters compared ignoring case.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);
bool equals_ignoring_case(std::string_view a, std::string_view b);
std::string ascii_upper(std::string_view text);

// Splits raw file bytes into lines the way every text reader of the game wants them.
std::vector<std::string> split_text_lines(std::string_view bytes);
// The same lines handed over in turn, each a view of `bytes`, until `visit` returns false: for a
// reader after a few lines of a long file.
void visit_text_lines(std::string_view bytes, const std::function<bool(std::string_view line)>& visit);

}  // namespace vorth
