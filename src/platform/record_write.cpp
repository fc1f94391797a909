#include "platform/record_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/kill_point.h"

namespace vorth {

namespace {

// The smallest page any system the game runs on has: a stretch inside one of these is inside one
// page of any larger size too.
constexpr off_t kPage = 4096;
constexpr std::string_view kMagic = "VWJ1";
constexpr std::size_t kHeader = 4 + 4 + 8;  // magic, run count, checksum
constexpr std::size_t kFileId = 8 + 8;      // device, inode: the first bytes checked
constexpr std::size_t kRunHeader = 8 + 4;   // offset, length

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string directory_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string intents_of(const std::string& path) { return path_in(directory_of(path), kIntentDirectory); }

// The record file's name in upper case, as its intents are named after it.
std::string intent_stem(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (char& c : name) c = upper(c);
    return name + ".";
}

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t get(const std::uint8_t* at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t{at[i]} << (8 * i);
    return value;
}

std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

// Where kill points are counted (the suite), a write goes page by page with a kill point before
// each, so that a test can stop it between two pages just as the kernel may; elsewhere it is one
// write.
void write_cuttable(int fd, const std::uint8_t* data, std::size_t size, off_t offset, const std::string& path) {
    if (!kill_point) return write_all(fd, data, size, offset, path);
    while (size > 0) {
        const auto chunk = std::min<std::size_t>(size, static_cast<std::size_t>(kPage - offset % kPage));
        write_all(fd, data, chunk, offset, path);
        data += chunk;
        size -= chunk;
        offset += static_cast<off_t>(chunk);
    }
}

// Only a plain file can be an intent: a link is never followed (it could lead to any file), and a
// directory, a pipe or a device someone put under an intent's name is left where it is.
bool is_intent_file(const std::string& intent_path) {
    struct stat st {};
    return ::lstat(intent_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The largest intent a writer makes for a record of `record_size` bytes: runs that do not overlap
// inside it, each with its header. Anything longer is not one, and is not read whole to learn that.
std::size_t largest_intent(std::size_t record_size) {
    return kHeader + kFileId + record_size * (kRunHeader + 1);
}

// The record number in an intent's name, written as the writer writes it (no sign, no leading
// zero), so that the name found is the name every locker of that record looks for.
std::optional<std::int64_t> intent_number(std::string_view digits) {
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    std::int64_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool inside_one_page(const RecordRun& run) {
    return run.bytes.empty() || run.offset / kPage == (run.offset + static_cast<off_t>(run.bytes.size()) - 1) / kPage;
}

}  // namespace

RecordFileId record_file_id(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FatalFileError(path, "examine", errno);
    return RecordFileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::vector<std::uint8_t> encode_record_intent(RecordFileId file, std::span<const RecordRun> runs) {
    std::vector<std::uint8_t> body;
    std::size_t total = kFileId;
    for (const auto& run : runs) total += kRunHeader + run.bytes.size();
    body.reserve(total);
    put(body, file.device, 8);
    put(body, file.inode, 8);
    for (const auto& run : runs) {
        put(body, static_cast<std::uint64_t>(run.offset), 8);
        put(body, run.bytes.size(), 4);
        body.insert(body.end(), run.bytes.begin(), run.bytes.end());
    }
    std::vector<std::uint8_t> intent(kMagic.begin(), kMagic.end());
    intent.reserve(kHeader + body.size());
    put(intent, runs.size(), 4);
    put(intent, checksum(body), 8);
    intent.insert(intent.end(), body.begin(), body.end());
    return intent;
}

namespace {

struct Stretch {
    off_t offset = 0;
    std::size_t at = 0, length = 0;  // within the intent's bytes
};

// The runs of a whole, unchanged intent for this very file that all lie inside record `index`;
// none otherwise. One for a file since replaced (a reset, a repair) is no longer this file's.
std::optional<std::vector<Stretch>> decode_intent(std::span<const std::uint8_t> intent, RecordFileId file,
                                                  std::int64_t index, std::size_t record_size) {
    if (intent.size() < kHeader + kFileId || !std::equal(kMagic.begin(), kMagic.end(), intent.begin()))
        return std::nullopt;
    const std::uint64_t count = get(intent.data() + 4, 4);
    if (checksum(intent.subspan(kHeader)) != get(intent.data() + 8, 8)) return std::nullopt;
    if (get(intent.data() + kHeader, 8) != file.device || get(intent.data() + kHeader + 8, 8) != file.inode)
        return std::nullopt;
    const auto first = static_cast<std::uint64_t>(index) * record_size;
    std::vector<Stretch> runs;
    std::size_t at = kHeader + kFileId;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (intent.size() - at < kRunHeader) return std::nullopt;
        const std::uint64_t offset = get(intent.data() + at, 8);
        const std::uint64_t length = get(intent.data() + at + 8, 4);
        at += kRunHeader;
        if (length > intent.size() - at || offset < first || length > record_size ||
            offset - first > record_size - length)
            return std::nullopt;
        runs.push_back(Stretch{static_cast<off_t>(offset), at, static_cast<std::size_t>(length)});
        at += static_cast<std::size_t>(length);
    }
    if (at != intent.size()) return std::nullopt;
    return runs;
}

// An intent file as its record's locker finds it: its runs when it is to be carried out, none
// when it is to be dropped.
struct FoundIntent {
    std::vector<std::uint8_t> bytes;
    std::optional<std::vector<Stretch>> runs;
};

// Reads the intent at `intent_path` for record `index` of the record file open on `fd`; nothing
// when no plain file is there.
std::optional<FoundIntent> find_intent(int fd, const std::string& path, const std::string& intent_path,
                                       std::int64_t index, std::size_t record_size) {
    // Not blocking on a pipe, not following a link: what is not a plain file is not an intent.
    Fd intent_fd(open_retrying(intent_path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (!intent_fd.ok()) {
        if (errno == ENOENT || errno == ELOOP || errno == ENXIO) return std::nullopt;
        throw FatalFileError(intent_path, "open", errno);
    }
    struct stat st {};
    if (::fstat(intent_fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FoundIntent found;
    if (static_cast<std::uint64_t>(st.st_size) <= largest_intent(record_size))
        found.bytes = read_fd_whole(intent_fd.get(), intent_path);
    intent_fd = Fd();
    // A writer fills the records before one it adds past the end before it leaves an intent for it,
    // so an intent for a record that starts past the end is none of theirs.
    if (::fstat(fd, &st) != 0) throw FatalFileError(path, "examine", errno);
    if (static_cast<std::uint64_t>(index) * record_size > static_cast<std::uint64_t>(st.st_size)) return found;
    const RecordFileId file{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    found.runs = decode_intent(found.bytes, file, index, record_size);
    return found;
}

// Carries out or drops the intent at `intent_path`; the record is locked for writing on `fd`.
void settle_intent(int fd, const std::string& path, const std::string& intent_path, std::int64_t index,
                   std::size_t record_size) {
    const auto found = find_intent(fd, path, intent_path, index, record_size);
    if (!found) return;
    if (found->runs)
        for (const auto& run : *found->runs) write_all(fd, found->bytes.data() + run.at, run.length, run.offset, path);
    // Done again whole if this is cut short: the intent goes only once the record holds it all.
    if (unlink_file(intent_path) != 0 && errno != ENOENT) throw FatalFileError(intent_path, "delete", errno);
}

Fd open_locked(const std::string& path, off_t start, off_t length) {
    Fd fd(open_retrying(path, O_RDWR));
    if (!fd.ok()) {
        if (errno == ENOENT) return fd;
        throw FatalFileError(path, "open", errno);
    }
    lock_range(fd.get(), F_WRLCK, start, length, path);
    return fd;
}

}  // namespace

std::string record_intent_path(const std::string& path, std::int64_t index) {
    return path_in(intents_of(path), intent_stem(path) + std::to_string(index));
}

void write_record_runs(int fd, const std::string& path, std::int64_t index, std::span<const RecordRun> runs) {
    if (runs.empty()) return;
    if (runs.size() == 1 && inside_one_page(runs[0]))
        return write_cuttable(fd, runs[0].bytes.data(), runs[0].bytes.size(), runs[0].offset, path);
    // Runs inside one page become one write, with what lies between them as the file has it (the
    // record is locked): a read and a write instead of an intent.
    const off_t from = runs.front().offset;
    const off_t to = runs.back().offset + static_cast<off_t>(runs.back().bytes.size());
    if (from / kPage == (to - 1) / kPage) {
        std::vector<std::uint8_t> page(static_cast<std::size_t>(to - from));
        if (read_at(fd, page.data(), page.size(), from, path) != page.size())
            throw FatalFileError(path, "read", EIO);
        for (const auto& run : runs)
            std::copy(run.bytes.begin(), run.bytes.end(), page.begin() + (run.offset - from));
        return write_cuttable(fd, page.data(), page.size(), from, path);
    }
    const std::string intent_path = record_intent_path(path, index);
    {
        const auto intent = encode_record_intent(record_file_id(fd, path), runs);
        // A new file each time: whatever was left under the name (an intent this lock already
        // settled, a link, a second name of a record file) is taken away, never written through.
        constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL;
        Fd out(open_retrying(intent_path, kCreate));
        if (!out.ok() && errno == ENOENT) {
            // The first intent of this game directory makes the directory that holds them.
            const std::string intents = intents_of(path);
            if (::mkdir(intents.c_str(), 0755) != 0 && errno != EEXIST) throw FatalFileError(intents, "create", errno);
            out = Fd(open_retrying(intent_path, kCreate));
        }
        if (!out.ok() && errno == EEXIST) {
            if (unlink_file(intent_path) != 0 && errno != ENOENT) throw FatalFileError(intent_path, "replace", errno);
            out = Fd(open_retrying(intent_path, kCreate));
        }
        if (!out.ok()) throw FatalFileError(intent_path, "create", errno);
        write_cuttable(out.get(), intent.data(), intent.size(), 0, intent_path);
    }
    for (const auto& run : runs) write_cuttable(fd, run.bytes.data(), run.bytes.size(), run.offset, path);
    if (unlink_file(intent_path) != 0 && errno != ENOENT) throw FatalFileError(intent_path, "delete", errno);
}

bool write_record_change(int fd, const std::string& path, std::int64_t index, off_t offset,
                         std::span<const std::uint8_t> before, std::span<const std::uint8_t> after) {
    std::size_t first = 0, end = after.size();
    if (before.size() == after.size()) {
        while (first < end && before[first] == after[first]) ++first;
        while (end > first && before[end - 1] == after[end - 1]) --end;
        if (first == end) return false;
    }
    const RecordRun run{offset + static_cast<off_t>(first), after.subspan(first, end - first)};
    write_record_runs(fd, path, index, std::span(&run, 1));
    return true;
}

bool record_intent_waiting(const std::string& path, std::int64_t index) {
    return is_intent_file(record_intent_path(path, index));
}

void settle_record(int fd, const std::string& path, std::int64_t index, std::size_t record_size) {
    const std::string intent_path = record_intent_path(path, index);
    if (!is_intent_file(intent_path)) return;
    settle_intent(fd, path, intent_path, index, record_size);
}

void settle_record_alone(const std::string& path, std::int64_t index, std::size_t record_size) {
    const auto start = static_cast<off_t>(index) * static_cast<off_t>(record_size);
    Fd fd = open_locked(path, start, static_cast<off_t>(record_size));
    if (fd.ok()) settle_record(fd.get(), path, index, record_size);
}

std::vector<std::int64_t> records_with_intents(const std::string& path) {
    std::vector<std::int64_t> records;
    // Nearly always missing or empty: one look, or a read of a few entries.
    DIR* dir = ::opendir(intents_of(path).c_str());
    if (!dir) return records;
    const std::string stem = intent_stem(path);
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem) continue;
        const auto number = intent_number(name.substr(stem.size()));
        if (!number) continue;
        if (entry->d_type != DT_REG && !(entry->d_type == DT_UNKNOWN && is_intent_file(path_in(intents_of(path), name))))
            continue;
        records.push_back(*number);
    }
    ::closedir(dir);
    return records;
}

void settle_records(int fd, const std::string& path, std::size_t record_size) {
    for (const std::int64_t index : records_with_intents(path))
        settle_intent(fd, path, record_intent_path(path, index), index, record_size);
}

void settle_records_alone(const std::string& path, std::size_t record_size) {
    Fd fd = open_locked(path, 0, 0);
    if (fd.ok()) settle_records(fd.get(), path, record_size);
}

std::optional<IntentEntryKind> intent_entry_kind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    if (S_ISREG(st.st_mode)) return IntentEntryKind::File;
    if (S_ISDIR(st.st_mode)) return IntentEntryKind::Directory;
    if (S_ISLNK(st.st_mode)) return IntentEntryKind::Link;
    return IntentEntryKind::Other;
}

std::vector<std::string> intent_entries(const std::string& directory) {
    std::vector<std::string> names;
    const std::string intents = path_in(directory, kIntentDirectory);
    if (intent_entry_kind(intents) != IntentEntryKind::Directory) return names;
    DIR* dir = ::opendir(intents.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::int64_t> intent_record(std::string_view name, std::string_view file) {
    const std::string stem = intent_stem(std::string(file));
    if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem) return std::nullopt;
    return intent_number(name.substr(stem.size()));
}

bool record_intent_whole(const std::string& path, std::int64_t index, std::size_t record_size) {
    Fd fd(open_retrying(path, O_RDONLY));
    if (!fd.ok()) return false;
    const auto found = find_intent(fd.get(), path, record_intent_path(path, index), index, record_size);
    return found && found->runs;
}

int remove_record_intents(const std::string& directory) {
    const std::string intents = path_in(directory, kIntentDirectory);
    DIR* dir = ::opendir(intents.c_str());
    if (!dir) return 0;
    int count = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (unlink_file(path_in(intents, name)) == 0) ++count;
    }
    ::closedir(dir);
    ::rmdir(intents.c_str());  // one that cannot go (not empty after all) is only untidy
    return count;
}

}  // namespace vorth
