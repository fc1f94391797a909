#include "platform/staged_changes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/file_error.h"
#include "platform/record_write.h"
#include "platform/staging.h"

namespace vorth {

namespace {

bool usable_name(std::string_view name) { return !name.empty() && name.find('/') == std::string_view::npos; }

std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

namespace {

// Runs of changed bytes closer than this are journaled as one write: a step costs a system call
// when it is carried out, more than copying this many unchanged bytes along with it.
constexpr std::size_t kJoinedGap = 512;
// Changed bytes are looked for a block at a time, and only a block that differs byte by byte.
constexpr std::size_t kCompareBlock = 64;
// A locked record file is read this much at a time: a read costs a system call, and a window the
// size of a few realms takes a day's pass over them in a few dozen reads while the memory it
// holds stays far below the file's.
constexpr std::size_t kWindow = std::size_t{64} << 10;

}  // namespace

Staging::File& Staging::known(std::string_view name) {
    if (!usable_name(name)) throw FatalFileError(dir_.join(name), "use", EINVAL);
    const std::string key = ascii_upper(name);
    auto it = files_.find(key);
    if (it != files_.end()) return it->second;
    File file;
    file.key = key;
    const auto path = dir_.find_on_disk(name);
    file.on_disk = file.exists = path.has_value();
    file.disk_name = path ? base_name(*path) : key;
    return files_.emplace(key, std::move(file)).first->second;
}

Staging::File& Staging::reached(std::string_view name, bool as_records, std::size_t record_size) {
    File& file = known(name);
    if (as_records && record_size > 0 && file.on_disk && file.last_step < 0 && !file.lock.ok()) {
        // Locked before it is read, so the copy stays what is on disk until the change set ends;
        // one read brings in every record.
        const std::string path = dir_.join(file.disk_name);
        Fd fd(open_retrying(path, O_RDWR));
        if (!fd.ok() && errno != ENOENT) throw FatalFileError(path, "open", errno);
        file.original.clear();
        file.loaded = true;
        file.bytes.clear();
        if (!fd.ok()) {
            file.on_disk = file.exists = false;
            return file;
        }
        lock_range(fd.get(), F_WRLCK, 0, 0, path);
        // A record a killed node left half written is made whole before the change set sees it.
        settle_records(fd.get(), path, record_size);
        // Read whole before it was locked, it is read again, through the window from now on.
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) throw FatalFileError(path, "examine", errno);
        file.windowed = true;
        file.size = file.disk_size = static_cast<std::uint64_t>(st.st_size);
        file.overlay.clear();
        file.lock = std::move(fd);
        return file;
    }
    if (file.windowed && !as_records) hold_whole(file);
    if (!file.loaded) {
        if (file.exists) {
            const std::string path = dir_.join(file.disk_name);
            Fd fd(open_retrying(path, O_RDONLY));
            if (!fd.ok() && errno != ENOENT) throw FatalFileError(path, "open", errno);
            if (fd.ok()) file.bytes = read_fd_whole(fd.get(), path);
            file.on_disk = file.exists = fd.ok();
        }
        file.original = file.bytes;
        file.loaded = true;
    }
    return file;
}

// Its record writes so far were logged without their bytes; they take them now, and whatever
// changes the same bytes later does so in a step of its own after them.
void Staging::whole_from_now(File& file) {
    hold_whole(file);
    if (!file.records_only) return;
    for (Step& step : log_) {
        if (step.key != file.key || step.step.kind != JournalStep::Kind::WriteAt || step.length == 0) continue;
        const auto from = file.bytes.begin() + static_cast<std::ptrdiff_t>(step.step.offset);
        step.step.data.assign(from, from + static_cast<std::ptrdiff_t>(step.length));
    }
    file.records_only = false;
    file.changed.clear();
}

void Staging::hold_whole(File& file) {
    if (!file.windowed) return;
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(file.size));
    read_at_staged(file, 0, whole);
    for (const auto& [at, run] : file.overlay)
        file.changed.push_back(Run{static_cast<std::size_t>(at), static_cast<std::size_t>(at + run.size())});
    file.bytes = std::move(whole);
    file.windowed = false;
    file.overlay.clear();
    file.window = {};
}

void Staging::move_window(File& file, std::uint64_t at, std::size_t length) {
    if (at >= file.window_at && at + length <= file.window_at + file.window.size()) return;
    // From where the read begins, so that a pass forward over the records reads each part once;
    // a record that straddles the window's edge starts the next window.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, file.disk_size - at));
    file.window.resize(want);
    file.window_at = at;
    // The file is locked whole: only a hand outside the game makes it shorter meanwhile, and what
    // it took away reads as zeros, as past the end.
    file.window.resize(read_at(file.lock.get(), file.window.data(), want, static_cast<off_t>(at), dir_.join(file.disk_name)));
}

const std::uint8_t* Staging::as_on_disk(File& file, std::uint64_t at, std::size_t length) {
    if (!file.windowed || length == 0 || length >= kWindow || at + length > file.disk_size) return nullptr;
    auto it = file.overlay.upper_bound(at);
    if (it != file.overlay.end() && it->first < at + length) return nullptr;
    if (it != file.overlay.begin() && std::prev(it)->first + std::prev(it)->second.size() > at) return nullptr;
    move_window(file, at, length);
    if (at + length > file.window_at + file.window.size()) return nullptr;
    return file.window.data() + (at - file.window_at);
}

void Staging::read_from_disk(File& file, std::uint64_t at, std::span<std::uint8_t> out) {
    const std::size_t on_disk =
        at < file.disk_size ? static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), file.disk_size - at)) : 0;
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(on_disk), out.end(), 0);
    if (on_disk == 0) return;
    const std::string path = dir_.join(file.disk_name);
    if (on_disk >= kWindow) {
        const std::size_t got = read_at(file.lock.get(), out.data(), on_disk, static_cast<off_t>(at), path);
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), 0);
        return;
    }
    move_window(file, at, on_disk);
    const std::uint64_t from = at - file.window_at;
    const std::size_t held = from < file.window.size()
                                 ? static_cast<std::size_t>(std::min<std::uint64_t>(on_disk, file.window.size() - from))
                                 : 0;
    std::copy_n(file.window.begin() + static_cast<std::ptrdiff_t>(from), held, out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(held), out.begin() + static_cast<std::ptrdiff_t>(on_disk), 0);
}

void Staging::read_at_staged(File& file, std::uint64_t at, std::span<std::uint8_t> out) {
    if (!file.windowed) {
        const std::size_t held = at < file.bytes.size()
                                     ? static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), file.bytes.size() - at))
                                     : 0;
        std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(at), held, out.begin());
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(held), out.end(), 0);
        return;
    }
    read_from_disk(file, at, out);
    const std::uint64_t end = at + out.size();
    // The runs that reach into [at, end): the last one beginning before `at`, and those after it.
    auto it = file.overlay.upper_bound(at);
    if (it != file.overlay.begin()) --it;
    for (; it != file.overlay.end() && it->first < end; ++it) {
        const std::uint64_t run_end = it->first + it->second.size();
        const std::uint64_t from = std::max(at, it->first), to = std::min(end, run_end);
        if (from >= to) continue;
        std::copy(it->second.begin() + static_cast<std::ptrdiff_t>(from - it->first),
                  it->second.begin() + static_cast<std::ptrdiff_t>(to - it->first),
                  out.begin() + static_cast<std::ptrdiff_t>(from - at));
    }
}

// The runs this write reaches or comes within the journal's gap of become one, the bytes between
// them as the change set has them.
void Staging::lay_over(File& file, std::uint64_t at, std::span<const std::uint8_t> data) {
    const std::uint64_t end = at + data.size();
    auto first = file.overlay.upper_bound(at);
    if (first != file.overlay.begin()) {
        auto before = std::prev(first);
        if (before->first + before->second.size() + kJoinedGap >= at) first = before;
    }
    std::uint64_t begin = at, last = end;
    auto after = first;
    for (; after != file.overlay.end() && after->first <= end + kJoinedGap; ++after) {
        begin = std::min(begin, after->first);
        last = std::max<std::uint64_t>(last, after->first + after->second.size());
    }
    if (first != after && std::next(first) == after && first->first <= at &&
        first->first + first->second.size() >= end) {
        // Within a run already there, as when a record is written again.
        std::copy(data.begin(), data.end(), first->second.begin() + static_cast<std::ptrdiff_t>(at - first->first));
        return;
    }
    std::vector<std::uint8_t> joined(static_cast<std::size_t>(last - begin));
    read_at_staged(file, begin, joined);
    std::copy(data.begin(), data.end(), joined.begin() + static_cast<std::ptrdiff_t>(at - begin));
    file.overlay.erase(first, after);
    file.overlay.emplace(begin, std::move(joined));
}

void Staging::log(File& file, JournalStep step, std::uint64_t length) {
    if (step.kind != JournalStep::Kind::Replace) file.replaced_only = false;
    file.last_step = static_cast<int>(log_.size());
    log_.push_back(Step{std::move(step), file.key, length});
}

void Staging::mark_changed(File& file, std::size_t at, std::span<const std::uint8_t> data) {
    // A windowed file's runs are laid over it once all of this write's are found, each compared
    // with the bytes as they were before any of them.
    const std::size_t first_new = file.changed.size();
    auto add = [&](std::size_t begin, std::size_t end) {
        if (file.changed.size() > first_new && begin <= file.changed.back().end + kJoinedGap) {
            file.changed.back().end = std::max(file.changed.back().end, end);
            return;
        }
        if (!file.windowed && !file.changed.empty() && begin >= file.changed.back().begin &&
            begin <= file.changed.back().end + kJoinedGap) {
            file.changed.back().end = std::max(file.changed.back().end, end);
            return;
        }
        file.changed.push_back(Run{begin, end});
    };
    const std::size_t size = static_cast<std::size_t>(size_of(file));
    const std::size_t common = size > at ? std::min(data.size(), size - at) : 0;
    const std::uint8_t* old = file.bytes.data() + std::min(at, file.bytes.size());
    if (file.windowed) {
        // Compared where the window holds them when nothing is laid over them yet, as for a
        // record written back just after it was read.
        old = as_on_disk(file, at, common);
        if (!old) {
            as_was_.resize(common);
            read_at_staged(file, at, as_was_);
            old = as_was_.data();
        }
    }
    for (std::size_t i = 0; i < common; i += kCompareBlock) {
        const std::size_t n = std::min(kCompareBlock, common - i);
        if (std::memcmp(data.data() + i, old + i, n) == 0) continue;
        std::size_t first = i, last = i + n;
        while (data[first] == old[first]) ++first;
        while (data[last - 1] == old[last - 1]) --last;
        add(at + first, at + last);
    }
    if (data.size() > common) add(at + common, at + data.size());
    if (!file.windowed) return;
    for (std::size_t i = first_new; i < file.changed.size(); ++i)
        lay_over(file, file.changed[i].begin, data.subspan(file.changed[i].begin - at, file.changed[i].end - file.changed[i].begin));
    file.changed.resize(first_new);
    file.size = std::max<std::uint64_t>(file.size, at + data.size());
}

std::optional<std::string> Staging::find(std::string_view name) {
    if (!usable_name(name)) return std::nullopt;
    auto it = files_.find(ascii_upper(name));
    if (it == files_.end()) return dir_.find_on_disk(name);
    if (!it->second.exists) return std::nullopt;
    return dir_.join(it->second.disk_name);
}

std::vector<std::string> Staging::list_matching(std::string_view pattern) {
    std::vector<std::string> names = dir_.list_on_disk(pattern);
    for (const auto& entry : files_) {
        const File& file = entry.second;
        if (!dos_wildcard_match(pattern, file.disk_name)) continue;
        // As the change set has it, under the name it has now.
        auto same = [&](const std::string& n) { return equals_ignoring_case(n, file.disk_name); };
        names.erase(std::remove_if(names.begin(), names.end(), same), names.end());
        if (file.exists) names.push_back(file.disk_name);
    }
    return names;
}

bool Staging::remove(std::string_view name) {
    if (!usable_name(name)) return false;
    File& file = known(name);
    if (!file.exists) return false;
    whole_from_now(file);
    file.exists = false;
    file.bytes.clear();
    file.loaded = true;
    log(file, JournalStep{JournalStep::Kind::Remove, file.disk_name, {}, 0, {}});
    return true;
}

void Staging::rename(std::string_view from, std::string_view to) {
    File& source = reached(from, false);
    if (!source.exists) throw FatalFileError(dir_.join(from), "rename", ENOENT);
    File& target = known(to);
    if (&source == &target) return;
    whole_from_now(source);
    whole_from_now(target);
    if (!target.exists) target.disk_name = ascii_upper(to);
    target.bytes = std::move(source.bytes);
    target.exists = target.loaded = true;
    source.bytes.clear();
    source.exists = false;
    log(source, JournalStep{JournalStep::Kind::Rename, source.disk_name, target.disk_name, 0, {}});
    // The step belongs to both files: neither is a plain rewrite any more.
    target.replaced_only = false;
    target.last_step = source.last_step;
}

void Staging::append(std::string_view name, std::span<const std::uint8_t> bytes) {
    File& file = reached(name, false);
    whole_from_now(file);
    if (!file.exists) file.disk_name = ascii_upper(name);
    file.exists = true;
    file.bytes.insert(file.bytes.end(), bytes.begin(), bytes.end());
    log(file, JournalStep{JournalStep::Kind::Append, file.disk_name, {}, 0, {bytes.begin(), bytes.end()}});
}

std::optional<std::vector<std::uint8_t>> Staging::read_bytes(std::string_view name) {
    if (!usable_name(name)) return std::nullopt;
    File& file = reached(name, false);
    if (!file.exists) return std::nullopt;
    return file.bytes;
}

void Staging::write_bytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    File& file = reached(name, false);
    whole_from_now(file);
    if (!file.exists) file.disk_name = ascii_upper(name);
    file.exists = true;
    file.bytes.assign(bytes.begin(), bytes.end());
    log(file, JournalStep{JournalStep::Kind::Replace, file.disk_name, {}, 0, file.bytes});
}

std::int64_t Staging::record_count(std::string_view name, std::size_t record_size) {
    if (!usable_name(name) || record_size == 0) return 0;
    File& file = reached(name, true, record_size);
    if (!file.exists) return 0;
    return static_cast<std::int64_t>(size_of(file) / record_size);
}

bool Staging::read_record(std::string_view name, std::int64_t index, std::span<std::uint8_t> out) {
    if (index < 0 || !usable_name(name) || out.empty()) return false;
    File& file = reached(name, true, out.size());
    const std::size_t offset = static_cast<std::size_t>(index) * out.size();
    if (!file.exists || size_of(file) < offset + out.size()) return false;
    read_at_staged(file, offset, out);
    return true;
}

// As GameDir writes a record on the disk, a gap behind the old end (and a torn last record)
// filled with the gap record.
void Staging::put_record(File& file, std::int64_t index, std::span<const std::uint8_t> data,
                         std::span<const std::uint8_t> gap_record, bool fill_gap) {
    const std::size_t size = data.size();
    const std::size_t offset = static_cast<std::size_t>(index) * size;
    if (file.record_size == 0) file.record_size = size;
    if (size > 0 && file.record_size != size) whole_from_now(file);
    auto place = [&](std::size_t at, std::span<const std::uint8_t> bytes) {
        if (file.records_only) mark_changed(file, at, bytes);
        if (file.windowed) return;  // laid over it by mark_changed
        if (file.bytes.size() < at + bytes.size()) file.bytes.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), file.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    std::size_t from = offset;
    file.exists = true;
    if (fill_gap && size > 0 && size_of(file) < offset) {
        std::vector<std::uint8_t> filler(size, 0);
        if (gap_record.size() == size) filler.assign(gap_record.begin(), gap_record.end());
        from = static_cast<std::size_t>(size_of(file)) / size * size;
        for (std::size_t at = from; at < offset; at += size) place(at, filler);
    }
    place(offset, data);
    if (file.records_only && file.last_step >= 0 && file.last_step + 1 == static_cast<int>(log_.size()) &&
        log_.back().step.kind == JournalStep::Kind::WriteAt && log_.back().length > 0) {
        // Record writes one after another are one step: only the changed runs are journaled, at
        // the place of the last, and should their bytes be wanted after all, the bytes between
        // them are what the file holds there anyway. A day's pass over every realm logs one step.
        Step& last = log_.back();
        const std::uint64_t begin = std::min<std::uint64_t>(last.step.offset, from);
        last.length = std::max<std::uint64_t>(last.step.offset + last.length, offset + size) - begin;
        last.step.offset = begin;
        return;
    }
    std::vector<std::uint8_t> logged;
    if (!file.records_only)
        logged.assign(file.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                      file.bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
    log(file, JournalStep{JournalStep::Kind::WriteAt, file.disk_name, {}, from, std::move(logged)}, offset + size - from);
}

void Staging::write_record(std::string_view name, std::int64_t index, std::span<const std::uint8_t> data,
                           std::span<const std::uint8_t> gap_record) {
    if (index < 0) throw FatalFileError(dir_.join(name), "seek in", EINVAL);
    File& file = reached(name, true, data.size());
    if (!file.exists) file.disk_name = ascii_upper(name);
    put_record(file, index, data, gap_record, true);
}

void Staging::read_all_records(std::string_view name, std::size_t record_size, const GameDir::RecordVisit& visit) {
    if (!usable_name(name) || record_size == 0) return;
    File& file = reached(name, true, record_size);
    if (!file.exists) return;
    // Each record a copy of its own: a visit may write to the file meanwhile.
    std::vector<std::uint8_t> record(record_size);
    for (std::size_t index = 0; (index + 1) * record_size <= size_of(file); ++index) {
        read_at_staged(file, index * record_size, record);
        visit(static_cast<std::int64_t>(index), record);
    }
}

void Staging::update_all_records(std::string_view name, std::size_t record_size, const GameDir::IndexedChange& change) {
    if (!usable_name(name) || record_size == 0) return;
    File& file = reached(name, true, record_size);
    if (!file.exists) return;
    std::vector<std::uint8_t> record;
    const std::size_t count = static_cast<std::size_t>(size_of(file)) / record_size;
    for (std::size_t index = 0; index < count; ++index) {
        record.resize(record_size);
        read_at_staged(file, index * record_size, record);
        if (!change(static_cast<std::int64_t>(index), record)) continue;
        if (record.size() != record_size)
            throw FatalFileError(dir_.join(file.disk_name), "write a mis-sized record to", EINVAL);
        put_record(file, static_cast<std::int64_t>(index), record, {}, false);
    }
}

bool Staging::update_record(std::string_view name, std::int64_t index, std::size_t record_size,
                            const GameDir::RecordChange& change, std::span<const std::uint8_t> gap_record) {
    if (index < 0 || record_size == 0) return false;
    File& file = reached(name, true, record_size);
    if (!file.exists) {
        // As on the disk, where the file is opened to be changed and so is made even when nothing
        // is then written to it.
        file.disk_name = ascii_upper(name);
        file.exists = true;
        log(file, JournalStep{JournalStep::Kind::WriteAt, file.disk_name, {}, 0, {}});
    }
    const std::size_t offset = static_cast<std::size_t>(index) * record_size;
    const bool existed = size_of(file) >= offset + record_size;
    std::vector<std::uint8_t> record;
    if (existed) {
        record.resize(record_size);
        read_at_staged(file, offset, record);
    }
    if (!change(record, existed)) return false;
    if (record.size() != record_size)
        throw FatalFileError(dir_.join(file.disk_name), "write a mis-sized record to", EINVAL);
    put_record(file, index, record, gap_record, !existed);
    return true;
}

std::vector<std::uint8_t> Staging::as_it_was(const File& file) {
    if (!file.lock.ok()) return file.original;
    return read_fd_whole(file.lock.get(), dir_.join(file.disk_name));
}

void Staging::add_records(JournalWriter& journal, File& file) {
    if (file.windowed) {
        for (const auto& [at, run] : file.overlay) journal.add(JournalStep::Kind::WriteAt, file.disk_name, {}, at, run);
        return;
    }
    if (!file.on_disk) {
        journal.add(JournalStep::Kind::WriteAt, file.disk_name, {}, 0, file.bytes);
        return;
    }
    auto& runs = file.changed;
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.begin < b.begin; });
    for (std::size_t i = 0; i < runs.size();) {
        Run joined = runs[i];
        for (++i; i < runs.size() && runs[i].begin <= joined.end + kJoinedGap; ++i)
            joined.end = std::max(joined.end, runs[i].end);
        joined.end = std::min(joined.end, file.bytes.size());
        if (joined.begin < joined.end)
            journal.add(JournalStep::Kind::WriteAt, file.disk_name, {}, joined.begin,
                        std::span(file.bytes).subspan(joined.begin, joined.end - joined.begin));
    }
}

void Staging::write_journal(JournalWriter& journal) {
    for (std::size_t i = 0; i < log_.size(); ++i) {
        const Step& step = log_[i];
        File& file = files_.at(step.key);
        const bool records = step.step.kind == JournalStep::Kind::WriteAt && file.records_only && file.record_size > 0;
        const bool replaced = step.step.kind == JournalStep::Kind::Replace && file.replaced_only;
        if (!records && !replaced) {
            journal.add(step.step.kind, step.step.name, step.step.to, step.step.offset, step.step.data);
            continue;
        }
        if (static_cast<int>(i) != file.last_step) continue;
        if (replaced) {
            if (!file.on_disk || file.bytes != as_it_was(file))
                journal.add(JournalStep::Kind::Replace, file.disk_name, {}, 0, file.bytes);
            continue;
        }
        add_records(journal, file);
    }
}

StagedChanges::StagedChanges(const GameDir& dir) : dir_(dir) {
    if (dir.staging_ || holding_commit_guard()) throw std::logic_error("one change set at a time");
    commit_guard_.emplace(dir.guard(Guard::Commit));
    held_ = std::make_unique<CommitGuardHeld>();
    // What a killed process had committed comes before anything this change set reads.
    finish_journal(dir.path());
    staging_ = std::make_unique<Staging>(dir);
    dir.staging_ = staging_.get();
}

StagedChanges::~StagedChanges() { end_staging(); }

void StagedChanges::end_staging() {
    if (staging_ && dir_.staging_ == staging_.get()) dir_.staging_ = nullptr;
}

void StagedChanges::commit() {
    if (!staging_) throw std::logic_error("a change set is committed once");
    JournalWriter journal(dir_.path());
    staging_->write_journal(journal);
    // The directory is its plain self again whatever happens next; the locks and the shadow files
    // stay until the journal is carried out (or this commit fails).
    end_staging();
    const std::unique_ptr<Staging> held_files = std::move(staging_);
    journal.commit();
    held_.reset();
    commit_guard_.reset();
}

}  // namespace vorth
