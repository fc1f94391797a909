#include "platform/game_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/change_journal.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/record_write.h"
#include "platform/staging.h"

namespace vorth {

namespace {

constexpr const char* kGuardFile = "VORTHLN.LCK";

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string encode_lines(const std::vector<std::string>& lines) {
    std::string out;
    std::size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool process_gone(pid_t pid) {
    // EPERM means it is there, only not ours to signal.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
    // Iterative glob with one backtrack point: linear enough for file names.
    std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void visit_text_lines(std::string_view bytes, const std::function<bool(std::string_view line)>& visit) {
    // A DOS end-of-file mark ends the text.
    if (auto eof = bytes.find('\x1a'); eof != std::string_view::npos) bytes = bytes.substr(0, eof);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLineLength) line = line.substr(0, kMaxLineLength);
        if (!visit(line)) return;
        start = next;
    }
}

std::vector<std::string> split_text_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    visit_text_lines(bytes, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

GuardLock::GuardLock(GuardLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

GuardLock::~GuardLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases its lock
}

// Names are looked up ignoring case, but the directory is read for that once per visit, not once
// per lookup: every file a node of the game creates gets its name in upper case (or the spelling
// of the file already there), so only the names not stored in upper case need remembering, and
// those are the sysop's files, there before the visit began. A name with no other spelling known
// is tried in upper case, so a file another node creates meanwhile is found all the same. A
// spelling remembered for a file that another node has since removed is tried, found gone and
// forgotten. This process's own renames and removals keep the spellings current, and a listing of
// the directory that is read anyway (for a wildcard) renews them.
struct GameDir::Seen {
    bool names_read = false;
    std::map<std::string, std::string> spellings;  // upper case -> as stored, where they differ
    bool journal_checked = false;
};

GameDir::GameDir(std::string path)
    : path_(path.empty() ? "." : std::move(path)), journal_path_(path_in(path_, kJournalFile)),
      seen_(std::make_shared<Seen>()) {}

GameDir& GameDir::operator=(const GameDir& other) {
    path_ = other.path_;
    journal_path_ = other.journal_path_;
    seen_ = other.seen_;
    return *this;
}

bool GameDir::read_names(std::string_view pattern, std::vector<Entry>* matching) const {
    DIR* dir = ::opendir(path_.c_str());
    if (!dir) return false;
    seen_->spellings.clear();
    std::vector<std::string> upper_case;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view n = entry->d_name;
        if (n == "." || n == "..") continue;
        std::string key = ascii_upper(n);
        if (key != n) seen_->spellings.emplace(std::move(key), n);
        else upper_case.push_back(std::move(key));
        if (matching && dos_wildcard_match(pattern, n)) matching->push_back(Entry{std::string(n), entry->d_type});
    }
    ::closedir(dir);
    // Of two spellings of one name, the upper-case one is the one the game writes.
    for (const auto& key : upper_case) seen_->spellings.erase(key);
    seen_->names_read = true;
    return true;
}

std::string GameDir::spelling(std::string_view name) const {
    std::string key = ascii_upper(name);
    // A directory that cannot be read now is tried again at the next lookup.
    if (!seen_->names_read) read_names({}, nullptr);
    auto it = seen_->spellings.find(key);
    return it == seen_->spellings.end() ? key : it->second;
}

void GameDir::begin_visit() const {
    seen_->names_read = false;
    seen_->spellings.clear();
    seen_->journal_checked = false;
}

void GameDir::forget_spelling(std::string_view name) const { seen_->spellings.erase(ascii_upper(name)); }

std::string GameDir::join(std::string_view name) const { return path_in(path_, name); }

namespace {

// This process's own change set holds the record files locked: anything reaching them past it
// would wait for itself for ever.
void refuse_record_access_past_change_set(const std::string& name) {
    if (holding_commit_guard())
        throw std::logic_error(name + " is held by this process's change set: go through its directory");
}

}  // namespace

bool GameDir::journal_waiting() const {
    return !holding_commit_guard() && ::access(journal_path_.c_str(), F_OK) == 0;
}

void GameDir::finish_waiting_journal() const {
    if (!journal_waiting()) return;
    GuardLock lock = guard(Guard::Commit);
    CommitGuardHeld held;
    finish_journal(path_);
}

// A journal is left only by a node killed while it carried out a change set, and one carrying it
// out holds the locks of the record files it changes until it is done. So the journal is looked
// for once when a visit first reaches the directory, and again wherever a lock has just been
// taken: a node that waited for a lock its killed holder let go must not go on with the directory
// half changed.
void GameDir::settle() const {
    if (seen_->journal_checked) return;
    finish_waiting_journal();
    seen_->journal_checked = true;
}

std::optional<std::string> GameDir::find_on_disk(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    const std::string spelled = spelling(name);
    struct stat st {};
    std::string path = join(spelled);
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    const std::string upper = ascii_upper(name);
    if (spelled == upper) return std::nullopt;
    // Its other spelling is gone: removed by another node, or made again as every node makes it.
    forget_spelling(name);
    path = join(upper);
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    return std::nullopt;
}

std::string GameDir::path_for_write_on_disk(std::string_view name) const {
    const std::string spelled = spelling(name);
    // The upper-case name is the one to write under whether or not the file is there; another
    // spelling only while its file still is.
    if (spelled == ascii_upper(name)) return join(spelled);
    if (auto existing = find_on_disk(name)) return *existing;
    return join(ascii_upper(name));
}

std::vector<std::string> GameDir::list_on_disk(std::string_view pattern) const {
    std::vector<Entry> entries;
    if (!read_names(pattern, &entries)) throw FatalFileError(path_, "search", errno ? errno : ENOTDIR);
    std::vector<std::string> names;
    for (auto& entry : entries) {
        // The directory tells a plain file from the rest itself, on most file systems.
        bool plain = entry.type == DT_REG;
        if (entry.type == DT_UNKNOWN || entry.type == DT_LNK) {
            struct stat st {};
            plain = ::stat(join(entry.name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (plain) names.push_back(std::move(entry.name));
    }
    return names;
}

std::optional<std::string> GameDir::find(std::string_view name) const {
    if (staging_) return staging_->find(name);
    settle();
    return find_on_disk(name);
}

std::string GameDir::path_for_write(std::string_view name) const {
    settle();
    return path_for_write_on_disk(name);
}

std::vector<std::string> GameDir::list_matching(std::string_view pattern) const {
    if (staging_) return staging_->list_matching(pattern);
    settle();
    return list_on_disk(pattern);
}

bool GameDir::remove(std::string_view name) const {
    if (staging_) return staging_->remove(name);
    settle();
    auto path = find_on_disk(name);
    if (!path) return false;
    const int gone = unlink_file(*path);
    forget_spelling(name);
    if (gone != 0) {
        if (errno == ENOENT) return false;  // another node got there first
        throw FatalFileError(*path, "delete", errno);
    }
    return true;
}

int GameDir::remove_matching(std::string_view pattern) const {
    int count = 0;
    if (staging_) {
        for (const auto& name : staging_->list_matching(pattern)) count += staging_->remove(name) ? 1 : 0;
        return count;
    }
    for (const auto& name : list_matching(pattern)) {
        std::string path = join(name);
        forget_spelling(name);
        if (unlink_file(path) == 0) {
            ++count;
        } else if (errno != ENOENT) {
            throw FatalFileError(path, "delete", errno);
        }
    }
    return count;
}

void GameDir::rename(std::string_view from, std::string_view to) const {
    if (staging_) return staging_->rename(from, to);
    settle();
    auto source = find_on_disk(from);
    if (!source) throw FatalFileError(join(from), "rename", ENOENT);
    std::string target = path_for_write_on_disk(to);
    if (rename_file(*source, target) != 0) throw FatalFileError(*source, "rename", errno);
    if (!equals_ignoring_case(from, to)) forget_spelling(from);
}

int GameDir::remove_orphaned_scratch() const {
    settle();
    int count = 0;
    for (const auto& name : list_on_disk("VTMP*.TMP")) {
        const pid_t owner = scratch_owner(name);
        if (owner <= 0 || !process_gone(owner)) continue;
        // One that cannot be deleted (a read-only directory) is only untidy: no reason to stop.
        if (unlink_file(join(name)) == 0) ++count;
    }
    return count;
}

std::optional<std::vector<std::uint8_t>> GameDir::read_bytes(std::string_view name) const {
    if (staging_) return staging_->read_bytes(name);
    settle();
    auto path = find_on_disk(name);
    if (!path) return std::nullopt;
    Fd fd(open_retrying(*path, O_RDONLY));
    if (!fd.ok()) {
        if (errno == ENOENT) return std::nullopt;
        throw FatalFileError(*path, "open", errno);
    }
    return read_fd_whole(fd.get(), *path);
}

std::optional<std::size_t> GameDir::read_start(std::string_view name, std::span<std::uint8_t> into) const {
    if (staging_) {
        const auto bytes = staging_->read_bytes(name);
        if (!bytes) return std::nullopt;
        const std::size_t count = std::min(bytes->size(), into.size());
        std::copy_n(bytes->begin(), count, into.begin());
        return count;
    }
    settle();
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    std::string path = join(spelling(name));
    Fd fd(open_retrying(path, O_RDONLY));
    if (!fd.ok() && errno == ENOENT) {
        // Its other spelling may be gone meanwhile: the long way looks again.
        auto found = find_on_disk(name);
        if (!found) return std::nullopt;
        path = std::move(*found);
        fd = Fd(open_retrying(path, O_RDONLY));
    }
    if (!fd.ok()) {
        if (errno == ENOENT) return std::nullopt;
        throw FatalFileError(path, "open", errno);
    }
    std::size_t got = 0;
    while (got < into.size()) {
        const ssize_t n = ::pread(fd.get(), into.data() + got, into.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EISDIR) return std::nullopt;  // a directory of that name is no file
        if (n < 0) throw FatalFileError(path, "read", errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void GameDir::write_bytes(std::string_view name, std::span<const std::uint8_t> bytes) const {
    if (staging_) return staging_->write_bytes(name, bytes);
    settle();
    replace_file(path_, path_for_write_on_disk(name), bytes);
}

std::optional<std::vector<std::string>> GameDir::read_lines(std::string_view name) const {
    auto bytes = read_bytes(name);
    if (!bytes) return std::nullopt;
    return split_text_lines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::vector<std::string> GameDir::read_lines_required(std::string_view name) const {
    auto lines = read_lines(name);
    if (!lines) throw FatalFileError(join(name), "open", ENOENT);
    return *lines;
}

void GameDir::append_lines(std::string_view name, const std::vector<std::string>& lines) const {
    std::string text = encode_lines(lines);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (staging_) return staging_->append(name, bytes);
    settle();
    std::string path = path_for_write_on_disk(name);
    Fd fd(open_retrying(path, O_WRONLY | O_CREAT | O_APPEND));
    if (!fd.ok()) throw FatalFileError(path, "open", errno);
    // O_APPEND makes the seek-to-end and the write one step, so a whole item lands together.
    write_all(fd.get(), bytes.data(), bytes.size(), -1, path);
}

void GameDir::write_lines(std::string_view name, const std::vector<std::string>& lines) const {
    std::string text = encode_lines(lines);
    write_bytes(name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::int64_t GameDir::record_count(std::string_view name, std::size_t record_size) const {
    if (staging_) return staging_->record_count(name, record_size);
    refuse_record_access_past_change_set(std::string(name));
    settle();
    auto path = find_on_disk(name);
    if (!path || record_size == 0) return 0;
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0) {
        if (errno == ENOENT) return 0;
        throw FatalFileError(*path, "examine", errno);
    }
    return static_cast<std::int64_t>(st.st_size) / static_cast<std::int64_t>(record_size);
}

// A record operation that got its lock while a killed process's change set waits to be finished
// lets go, has it finished, and starts again: a node blocked on that process's lock when it died
// must not read or write the directory half changed.
bool GameDir::read_record(std::string_view name, std::int64_t index, std::span<std::uint8_t> out) const {
    if (staging_) return staging_->read_record(name, index, out);
    refuse_record_access_past_change_set(std::string(name));
    if (index < 0) return false;
    for (;;) {
        settle();
        auto path = find_on_disk(name);
        if (!path) return false;
        Fd fd(open_retrying(*path, O_RDONLY));
        if (!fd.ok()) {
            if (errno == ENOENT) return false;
            throw FatalFileError(*path, "open", errno);
        }
        off_t offset = static_cast<off_t>(index) * static_cast<off_t>(out.size());
        lock_range(fd.get(), F_RDLCK, offset, static_cast<off_t>(out.size()), *path);
        if (journal_waiting()) {
            fd = Fd();
            finish_waiting_journal();
            continue;
        }
        if (record_intent_waiting(*path, index)) {
            fd = Fd();
            settle_record_alone(*path, index, out.size());
            continue;
        }
        return read_at(fd.get(), out.data(), out.size(), offset, *path) == out.size();
    }
}

namespace {

// Records between the old end of the file and `index` are filled so none of them reads as garbage.
void fill_gap(int fd, off_t size, std::int64_t index, std::span<const std::uint8_t> gap_record,
              const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FatalFileError(path, "examine", errno);
    const off_t offset = static_cast<off_t>(index) * size;
    if (st.st_size >= offset || size <= 0) return;
    // Whole records only: a torn last record, cut short by a full disk or a killed process, is
    // filled like the gap behind it instead of reading back as half a record and half zeros.
    const off_t first_gap = st.st_size / size;
    lock_range(fd, F_WRLCK, first_gap * size, offset - first_gap * size, path);
    std::vector<std::uint8_t> filler(static_cast<std::size_t>(size), 0);
    if (gap_record.size() == static_cast<std::size_t>(size)) filler.assign(gap_record.begin(), gap_record.end());
    for (off_t r = first_gap; r < index; ++r) write_all(fd, filler.data(), filler.size(), r * size, path);
}

}  // namespace

void GameDir::write_record(std::string_view name, std::int64_t index, std::span<const std::uint8_t> data,
                           std::span<const std::uint8_t> gap_record) const {
    if (staging_) return staging_->write_record(name, index, data, gap_record);
    refuse_record_access_past_change_set(std::string(name));
    if (index < 0) throw FatalFileError(join(name), "seek in", EINVAL);
    for (;;) {
        settle();
        std::string path = path_for_write_on_disk(name);
        Fd fd(open_retrying(path, O_RDWR | O_CREAT));
        if (!fd.ok()) throw FatalFileError(path, "open", errno);
        const off_t size = static_cast<off_t>(data.size());
        const off_t offset = static_cast<off_t>(index) * size;
        lock_range(fd.get(), F_WRLCK, offset, size, path);
        if (journal_waiting()) {
            fd = Fd();
            finish_waiting_journal();
            continue;
        }
        settle_record(fd.get(), path, index, data.size());
        fill_gap(fd.get(), size, index, gap_record, path);
        const RecordRun whole{offset, data};
        write_record_runs(fd.get(), path, index, std::span(&whole, 1));
        return;
    }
}

bool GameDir::update_record(std::string_view name, std::int64_t index, std::size_t record_size,
                            const RecordChange& change, std::span<const std::uint8_t> gap_record) const {
    if (staging_) return staging_->update_record(name, index, record_size, change, gap_record);
    refuse_record_access_past_change_set(std::string(name));
    if (index < 0 || record_size == 0) return false;
    for (;;) {
        settle();
        std::string path = path_for_write_on_disk(name);
        Fd fd(open_retrying(path, O_RDWR | O_CREAT));
        if (!fd.ok()) throw FatalFileError(path, "open", errno);
        const off_t offset = static_cast<off_t>(index) * static_cast<off_t>(record_size);
        lock_range(fd.get(), F_WRLCK, offset, static_cast<off_t>(record_size), path);
        if (journal_waiting()) {
            fd = Fd();
            finish_waiting_journal();
            continue;
        }
        settle_record(fd.get(), path, index, record_size);
        std::vector<std::uint8_t> record(record_size, 0);
        bool existed = read_at(fd.get(), record.data(), record_size, offset, path) == record_size;
        if (!existed) record.clear();
        const std::vector<std::uint8_t> before = record;
        if (!change(record, existed)) return false;
        if (record.size() != record_size) throw FatalFileError(path, "write a mis-sized record to", EINVAL);
        if (!existed) fill_gap(fd.get(), static_cast<off_t>(record_size), index, gap_record, path);
        write_record_change(fd.get(), path, index, offset, before, record);
        return true;
    }
}

namespace {

// The file opened and locked whole for a pass over all its records; not open when it is missing.
Fd open_whole_file(const std::optional<std::string>& path, int flags, short lock) {
    if (!path) return Fd(-1);
    Fd fd(open_retrying(*path, flags));
    if (!fd.ok()) {
        if (errno == ENOENT) return fd;
        throw FatalFileError(*path, "open", errno);
    }
    lock_range(fd.get(), lock, 0, 0, *path);
    return fd;
}

}  // namespace

void GameDir::read_all_records(std::string_view name, std::size_t record_size, const RecordVisit& visit) const {
    if (staging_) return staging_->read_all_records(name, record_size, visit);
    refuse_record_access_past_change_set(std::string(name));
    pass_over_locked_file(name, O_RDONLY, F_RDLCK, record_size, [&](int fd, const std::string& path) {
        std::vector<std::uint8_t> record(record_size);
        for (std::int64_t index = 0;; ++index) {
            const off_t offset = static_cast<off_t>(index) * static_cast<off_t>(record_size);
            if (read_at(fd, record.data(), record_size, offset, path) != record_size) return;
            visit(index, record);
        }
    });
}

void GameDir::update_all_records(std::string_view name, std::size_t record_size, const IndexedChange& change) const {
    if (staging_) return staging_->update_all_records(name, record_size, change);
    refuse_record_access_past_change_set(std::string(name));
    pass_over_locked_file(name, O_RDWR, F_WRLCK, record_size, [&](int fd, const std::string& path) {
        std::vector<std::uint8_t> record(record_size), before;
        for (std::int64_t index = 0;; ++index) {
            const off_t offset = static_cast<off_t>(index) * static_cast<off_t>(record_size);
            record.resize(record_size);
            if (read_at(fd, record.data(), record_size, offset, path) != record_size) return;
            before = record;
            if (!change(index, record)) continue;
            if (record.size() != record_size) throw FatalFileError(path, "write a mis-sized record to", EINVAL);
            write_record_change(fd, path, index, offset, before, record);
        }
    });
}

void GameDir::pass_over_locked_file(std::string_view name, int flags, short lock, std::size_t record_size,
                                    const std::function<void(int fd, const std::string& path)>& pass) const {
    for (;;) {
        settle();
        const auto path = find_on_disk(name);
        Fd fd = open_whole_file(path, flags, lock);
        if (!fd.ok() || record_size == 0) return;
        if (journal_waiting()) {
            fd = Fd();
            finish_waiting_journal();
            continue;
        }
        if (!records_with_intents(*path).empty()) {
            // A reader's lock cannot carry out a killed writer's change: it lets go and comes back.
            if (lock != F_WRLCK) {
                fd = Fd();
                settle_records_alone(*path, record_size);
                continue;
            }
            settle_records(fd.get(), *path, record_size);
        }
        pass(fd.get(), *path);
        return;
    }
}

namespace {

bool parts_fit(std::size_t record_size, std::span<const GameDir::RecordPart> parts) {
    std::size_t end = 0;
    for (const auto& part : parts) {
        if (part.offset < end || part.length > record_size || part.offset > record_size - part.length) return false;
        end = part.offset + part.length;
    }
    return true;
}

// One pass over the whole records of an open file, reading only `parts` of each. A read takes in
// more than the part it is for, so that the parts of the next few records come in the same read:
// a system call costs as much as copying several pages, so for a file of realms some sixty reads
// of 64 KiB, each taking in the parts of four realms, cost less than one small read a part, or
// twice as many reads of 16 KiB.
void pass_over_parts(int fd, const std::string& path, std::size_t record_size,
                     std::span<const GameDir::RecordPart> parts, bool writing, const GameDir::IndexedChange& change) {
    constexpr std::size_t kReadAhead = 65536;
    constexpr std::size_t kLongGap = 4096;
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw FatalFileError(path, "read", errno);
    const auto file_size = static_cast<std::uint64_t>(st.st_size);
    const auto count = static_cast<std::int64_t>(file_size / record_size);
    // Zeroed once: every record's parts overwrite the same bytes, and nothing else is read or written.
    std::vector<std::uint8_t> record(record_size);
    std::vector<std::uint8_t> window, as_read;
    std::vector<RecordRun> runs;
    std::uint64_t window_at = 0;
    for (std::int64_t index = 0; index < count; ++index) {
        const std::uint64_t start = static_cast<std::uint64_t>(index) * record_size;
        record.resize(record_size);
        for (const auto& part : parts) {
            const std::uint64_t at = start + part.offset;
            if (at < window_at || at + part.length > window_at + window.size()) {
                // Where the stretch between one record's parts and the next's is long, copying it
                // costs more than another read: each record's parts are read alone, so a pass over
                // a few names of every realm copies those, not 16 KiB a realm.
                const std::size_t parts_end = parts.back().offset + parts.back().length;
                const bool far_apart = record_size - parts_end + parts.front().offset >= kLongGap;
                const std::uint64_t ahead = far_apart ? parts_end - part.offset : kReadAhead;
                const std::uint64_t want = std::min<std::uint64_t>(std::max<std::uint64_t>(part.length, ahead), file_size - at);
                window.resize(static_cast<std::size_t>(want));
                window_at = at;
                const std::size_t got = read_at(fd, window.data(), window.size(), static_cast<off_t>(at), path);
                window.resize(got);
                if (got < part.length) return;
            }
            std::copy_n(window.begin() + static_cast<std::ptrdiff_t>(at - window_at), part.length,
                        record.begin() + static_cast<std::ptrdiff_t>(part.offset));
        }
        if (writing) {
            as_read.clear();
            for (const auto& part : parts)
                as_read.insert(as_read.end(), record.begin() + static_cast<std::ptrdiff_t>(part.offset),
                               record.begin() + static_cast<std::ptrdiff_t>(part.offset + part.length));
        }
        if (!change(index, record) || !writing) continue;
        if (record.size() != record_size) throw FatalFileError(path, "write a mis-sized record to", EINVAL);
        // Only the stretch of each part that came out different: a list that refreshes a few
        // numbers writes those, not the names it read beside them.
        const std::uint8_t* before = as_read.data();
        runs.clear();
        for (const auto& part : parts) {
            const std::uint8_t* now = record.data() + part.offset;
            std::size_t first = 0, end = part.length;
            while (first < end && now[first] == before[first]) ++first;
            while (end > first && now[end - 1] == before[end - 1]) --end;
            if (first < end)
                runs.push_back(RecordRun{static_cast<off_t>(start + part.offset + first),
                                         std::span<const std::uint8_t>(now + first, end - first)});
            before += part.length;
        }
        write_record_runs(fd, path, index, runs);
    }
}

}  // namespace

void GameDir::read_record_parts(std::string_view name, std::size_t record_size, std::span<const RecordPart> parts,
                                const RecordVisit& visit) const {
    if (staging_ || !parts_fit(record_size, parts)) return read_all_records(name, record_size, visit);
    refuse_record_access_past_change_set(std::string(name));
    pass_over_locked_file(name, O_RDONLY, F_RDLCK, record_size, [&](int fd, const std::string& path) {
        pass_over_parts(fd, path, record_size, parts, false, [&](std::int64_t index, std::vector<std::uint8_t>& record) {
            visit(index, record);
            return false;
        });
    });
}

void GameDir::update_record_parts(std::string_view name, std::size_t record_size, std::span<const RecordPart> parts,
                                  const IndexedChange& change) const {
    if (staging_ || !parts_fit(record_size, parts)) return update_all_records(name, record_size, change);
    refuse_record_access_past_change_set(std::string(name));
    pass_over_locked_file(name, O_RDWR, F_WRLCK, record_size, [&](int fd, const std::string& path) {
        pass_over_parts(fd, path, record_size, parts, true, change);
    });
}

GuardLock GameDir::guard(Guard which, int index) const {
    std::string path = path_for_write_on_disk(kGuardFile);
    int fd = open_retrying(path, O_RDWR | O_CREAT);
    if (fd < 0) throw FatalFileError(path, "open", errno);
    GuardLock lock(fd);
    lock_range(fd, F_WRLCK, static_cast<off_t>(which) + std::max(index, 0), 1, path);
    // What the guard's last holder began, it may have been killed in the middle of.
    if (which != Guard::Commit) finish_waiting_journal();
    return lock;
}

GuardLock GameDir::shared_guard(Guard which, int index) const {
    std::string path = path_for_write_on_disk(kGuardFile);
    int fd = open_retrying(path, O_RDWR | O_CREAT);
    if (fd < 0) throw FatalFileError(path, "open", errno);
    GuardLock lock(fd);
    lock_range(fd, F_RDLCK, static_cast<off_t>(which) + std::max(index, 0), 1, path);
    if (which != Guard::Commit) finish_waiting_journal();
    return lock;
}

std::optional<GuardLock> GameDir::try_guard(Guard which, int index) const {
    std::string path = path_for_write_on_disk(kGuardFile);
    int fd = open_retrying(path, O_RDWR | O_CREAT);
    if (fd < 0) throw FatalFileError(path, "open", errno);
    GuardLock lock(fd);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(which) + std::max(index, 0);
    fl.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLK, &fl) < 0) {
        if (errno == EAGAIN || errno == EACCES) return std::nullopt;
        if (errno != EINTR) throw FatalFileError(path, "lock", errno);
    }
    if (which != Guard::Commit) finish_waiting_journal();
    return lock;
}

}  // namespace vorth
