#pragma once
// Writes to a record that a killed process cannot leave half done. The kernel copies a write into
// the file page by page and gives up between two pages when the process has a fatal signal waiting,
// so a SIGKILL can cut a write that spans pages, and a change made in several writes can be cut
// between them: a record would keep some of its fields old and some new. A change that is one
// stretch inside one page is therefore written straight in; any other first goes whole into an
// intent file of that record (the stretches and their bytes, with a checksum), is then written,
// and the intent is deleted. Whoever locks the record next carries out an intent it finds, or drops
// one that is not whole (the writer was cut while writing it, so the record was not yet touched).
// Every record lock looks for the intent before it reads or writes, so an intent is never carried
// out over a later change.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorth {

// One stretch of a record file to be written.
struct RecordRun {
    off_t offset = 0;
    std::span<const std::uint8_t> bytes;
};

// The directory beside the record files that holds their intents: it is made by the first intent
// and stays, nearly always empty, so a pass over a whole file looks for intents in one short read.
inline constexpr const char* kIntentDirectory = "VORTHLN.WJ";
// The intent file of record `index` of the record file at `path`: the file's name in upper case
// with ".<index>" added, in the intent directory.
std::string record_intent_path(const std::string& path, std::int64_t index);

// Which file an intent is for: a record file replaced since (by a reset, a repair) is another file,
// and an intent left for the old one is dropped.
struct RecordFileId {
    std::uint64_t device = 0, inode = 0;
};
RecordFileId record_file_id(int fd, const std::string& path);
// An intent file's bytes for `runs`, as written before they are; for tests.
std::vector<std::uint8_t> encode_record_intent(RecordFileId file, std::span<const RecordRun> runs);

// Writes `runs` (all inside record `index`) to the file open on `fd`, which holds that record
// locked for writing.
void write_record_runs(int fd, const std::string& path, std::int64_t index, std::span<const RecordRun> runs);
// The same for a record read as `before` at `offset` and changed into `after`: the stretch from the
// first byte that differs to the last. A record that was not all there (`before` shorter) is
// written whole. Returns whether anything was written.
bool write_record_change(int fd, const std::string& path, std::int64_t index, off_t offset,
                         std::span<const std::uint8_t> before, std::span<const std::uint8_t> after);

// With record `index` locked for writing on `fd`: carries out or drops the intent a killed writer
// left for it, if any. One look for the file when there is none.
void settle_record(int fd, const std::string& path, std::int64_t index, std::size_t record_size);
// For a reader holding only a read lock: whether there is an intent to settle first.
bool record_intent_waiting(const std::string& path, std::int64_t index);
// Opens the file, locks record `index` for writing, settles it and lets go.
void settle_record_alone(const std::string& path, std::int64_t index, std::size_t record_size);

// The records of the file at `path` with an intent waiting, from one read of the directory.
std::vector<std::int64_t> records_with_intents(const std::string& path);
// With the whole file locked for writing on `fd`: settles every record with an intent waiting.
void settle_records(int fd, const std::string& path, std::size_t record_size);
// Opens the file, locks it whole for writing, settles every record and lets go.
void settle_records_alone(const std::string& path, std::size_t record_size);

// For the sysop's check, which looks at the intent directory whole, and its repair.
enum class IntentEntryKind { File, Directory, Link, Other };
// What is at `path`, a link not followed; nothing when nothing is.
std::optional<IntentEntryKind> intent_entry_kind(const std::string& path);
// The names in the intent directory of the game directory `directory`, sorted; none when it is
// missing or is not a directory.
std::vector<std::string> intent_entries(const std::string& directory);
// The record number when `name` is an intent's name for the record file named `file`, spelt as a
// writer spells it.
std::optional<std::int64_t> intent_record(std::string_view name, std::string_view file);
// Whether the intent waiting for record `index` of the file at `path` is one its next locker
// carries out (it would drop any other). A look only: nothing is locked or changed.
bool record_intent_whole(const std::string& path, std::int64_t index, std::size_t record_size);

// For a reset that deletes the record files: their intents go with them (and the directory, when
// it empties). Returns how many went.
int remove_record_intents(const std::string& directory);

}  // namespace vorth
