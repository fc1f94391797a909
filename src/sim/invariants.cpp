/*
 * Checks the realm and siege files after a visit, and the bytes the door sends, and reports faults
 * as text. FileCheck keeps the last decoded records and file bytes, so a later check decodes only
 * records that changed or were faulty. ChangeLog hears of writes and marks records, mailboxes and
 * scratch files; notice_unheard adds files whose stamp moved unheard, and has to run before
 * check_changes, which uses up the marks. Links between the files are tested once both are up to
 * date. OutputCheck follows the cursor through the output, resuming where its last scan ended.
 */
#include "sim/invariants.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text.h"
#include "sim/file_checks.h"

namespace vorth::sim {

namespace {

// A double keeps six significant digits, so 1234567.0 prints as 1.23457e+06. player_changes
// compares these texts and describe_player skips values by them, so another format changes what
// those two list.
std::string value_text(const FieldValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.6g", *d);
        return buf;
    }
    return "\"" + std::get<std::string>(v) + "\"";
}

bool negative(const FieldValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i < 0;
    if (const auto* d = std::get_if<double>(&v)) return *d < 0;
    return false;
}

std::int64_t as_int(const FieldValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    return 0;
}

// The whole file into `into`, in the room it already has: a season reads its files after every
// visit. False when the file is not there or cannot be read.
bool read_whole(const GameDir& dir, std::string_view name, std::vector<std::uint8_t>& into, struct stat& stamp) {
    const auto path = dir.find(name);
    if (!path) return false;
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    // Taken before the bytes are read, so a write that lands during or after the read can still
    // show as a moved stamp in notice.
    stamp = st;
    if (ok) into.resize(static_cast<std::size_t>(st.st_size));
    // pread may return less than asked, so the loop goes on from `done`; an interrupted call is
    // simply repeated.
    for (std::size_t done = 0; ok && done < into.size();) {
        const ssize_t got = ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            into.resize(done);  // it shrank meanwhile
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return ok;
}

// The names a record is told apart by, as two realms' names are compared.
std::array<std::string, 2> compared_names(const PlayerRecord& p) {
    return {ascii_upper(strip_codes(p.god_name)), ascii_upper(strip_codes(p.realm_name))};
}
std::array<std::string, 2> compared_names(const SiegeRecord&) { return {}; }
// What else tells realms apart: whether the record is free, and its deity.
std::pair<bool, int> identity(const PlayerRecord& p) { return {is_free(p), p.deity}; }
std::pair<bool, int> identity(const SiegeRecord&) { return {}; }

// Decodes record n from `raw`, checks it and keeps it in `seen`.
template <class Record>
void check_record(const RecordLayout<Record>& layout, FileCheck::Seen<Record>& seen, std::size_t n,
                  std::span<const std::uint8_t> raw, const char* file, const char* kind, std::vector<std::string>& faults) {
    const std::size_t faults_before = faults.size();
    Record r = layout.decode(raw);
    // Encoding what was decoded must give the same bytes back; otherwise a record would change on
    // disk by merely being loaded and saved.
    if (!std::equal(raw.begin(), raw.end(), layout.encode(r).begin()))
        faults.push_back(std::string(kind) + " " + std::to_string(n) + " (" + file + "): does not re-encode to its bytes");
    for (const auto& f : layout.fields()) {
        if (f.clamp != Clamp::NonNegative) continue;
        for (std::size_t i = 0; i < f.count; ++i)
            if (const FieldValue v = f.get(r, i); negative(v))
                faults.push_back(std::string(kind) + " " + std::to_string(n) + " (" + file + "): " +
                                 std::string(f.name) + (f.count > 1 ? "[" + std::to_string(i) + "]" : "") + " is " +
                                 value_text(v));
    }
    std::array<std::string, 2> names = compared_names(r);
    // Compared with the old record before that is replaced: below the assignment to
    // seen.records[n], a changed deity or a freed record would go unseen. links_and_names redoes
    // its search for twins only when this flag is set.
    if (names != seen.names[n] || identity(r) != identity(seen.records[n])) {
        seen.identity_moved = true;
        seen.names[n] = std::move(names);
    }
    seen.records[n] = std::move(r);
    seen.sound[n] = faults.size() == faults_before;
}

// Brings `seen` up to the file: only records whose bytes differ from the sound ones of the last
// read are decoded and checked.
template <class Record>
void read_records(const GameDir& dir, const char* file, const char* kind, const RecordLayout<Record>& layout,
                  FileCheck::Seen<Record>& seen, std::vector<std::string>& faults) {
    std::vector<std::uint8_t>& fresh = seen.spare;
    seen.changed.clear();
    seen.stamp = {};
    if (!read_whole(dir, file, fresh, seen.stamp)) {
        // A missing file empties the state and adds no fault of its own. Its last bytes stay in
        // `before`, and the zeroed stamp set above is what notice takes for a file that is not
        // there.
        seen.before = std::exchange(seen.bytes, {});
        seen.records.clear();
        seen.sound.clear();
        seen.names.clear();
        seen.all_changed = true;
        seen.identity_moved = true;
        return;
    }
    const std::size_t size = layout.size();
    if (fresh.size() % size != 0) faults.push_back(std::string(file) + ": not a whole number of records");
    const std::size_t count = fresh.size() / size;
    if (count != seen.records.size()) seen.identity_moved = true;
    seen.records.resize(count);
    seen.sound.resize(count, false);
    seen.names.resize(count);
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint8_t* at = fresh.data() + n * size;
        // The old bytes must cover the whole record before they are compared: with a record size
        // of 100 and 250 old bytes, records 0 and 1 can match and record 2 cannot.
        const bool same = (n + 1) * size <= seen.bytes.size() && std::memcmp(at, seen.bytes.data() + n * size, size) == 0;
        if (!same) seen.changed.push_back(static_cast<int>(n));
        // A record that was faulty is checked again even when its bytes stand, so its fault is
        // reported afresh rather than forgotten.
        if (seen.sound[n] && same) continue;
        check_record(layout, seen, n, std::span<const std::uint8_t>(at, size), file, kind, faults);
    }
    seen.all_changed = fresh.size() != seen.bytes.size();
    // The file before becomes the one before that, and that one's room is the next read's.
    std::swap(seen.before, seen.bytes);
    // With A in `before`, B in `bytes` and the new C in `spare`, the two swaps leave B, C and A.
    // No bytes are copied, and A's room serves the next read.
    std::swap(seen.bytes, fresh);
}

// `before` catches up with the last check, so that it differs from `bytes` only where the next
// one finds a change.
template <class Record>
void catch_up(FileCheck::Seen<Record>& seen, std::size_t size) {
    // Copying record by record needs equal sizes, as each copy writes at the same offset in both.
    if (seen.all_changed || seen.before.size() != seen.bytes.size()) {
        seen.before = seen.bytes;
    } else {
        for (const int n : seen.changed) {
            const std::size_t at = static_cast<std::size_t>(n) * size;
            std::memcpy(seen.before.data() + at, seen.bytes.data() + at, size);
        }
    }
    seen.changed.clear();
    seen.all_changed = false;
}

// Brings `seen` up to the file when only the records marked dirty (and any found unsound before)
// may have moved: those are read and nothing else. A file that changed size is read whole.
template <class Record>
void read_dirty_records(const GameDir& dir, const char* file, const char* kind, const RecordLayout<Record>& layout,
                        FileCheck::Seen<Record>& seen, const std::vector<bool>& dirty, std::vector<std::string>& faults) {
    const std::size_t size = layout.size();
    const auto path = dir.find(file);
    const int fd = path ? ::open(path->c_str(), O_RDONLY | O_CLOEXEC) : -1;
    struct stat st {};
    // Reading by record holds only when the file is as long as the bytes kept and those are a
    // whole number of records. Otherwise, and when the file cannot be opened, the full read
    // settles it.
    if (fd < 0 || ::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != seen.bytes.size() ||
        seen.bytes.size() != seen.records.size() * size) {
        if (fd >= 0) ::close(fd);
        read_records(dir, file, kind, layout, seen, faults);
        return;
    }
    seen.stamp = st;
    // Has to come before any record is overwritten below: `before` takes the state of the last
    // check, and `changed` starts empty for this one.
    catch_up(seen, size);
    std::vector<std::uint8_t>& fresh = seen.spare;
    fresh.resize(size);
    for (std::size_t n = 0; n < seen.records.size(); ++n) {
        // `dirty` may be shorter than the records, as mark grows it only to the last one written;
        // those past its end count as untouched.
        if (!(n < dirty.size() && dirty[n]) && seen.sound[n]) continue;
        std::size_t got = 0;
        while (got < size) {
            const ssize_t r = ::pread(fd, fresh.data() + got, size - got, static_cast<off_t>(n * size + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<std::size_t>(r);
        }
        if (got < size) {  // it shrank meanwhile
            ::close(fd);
            read_records(dir, file, kind, layout, seen, faults);
            return;
        }
        std::uint8_t* at = seen.bytes.data() + n * size;
        const bool same = std::memcmp(at, fresh.data(), size) == 0;
        if (same && seen.sound[n]) continue;
        if (!same) {
            std::memcpy(at, fresh.data(), size);
            seen.changed.push_back(static_cast<int>(n));
        }
        check_record(layout, seen, n, std::span<const std::uint8_t>(at, size), file, kind, faults);
    }
    ::close(fd);
}

}  // namespace

std::vector<std::string> FileCheck::check(const GameDir& dir) {
    std::vector<std::string> faults;
    read_records(dir, kPlayerFile, "realm", player_record_layout(), players_, faults);
    read_records(dir, kCombatFile, "siege", siege_record_layout(), sieges_, faults);
    // Only after both files are read, since realms point to sieges and sieges to realms.
    for (auto& f : links_and_names()) faults.push_back(std::move(f));
    if (auto left = check_scratch(dir)) faults.push_back(*left);
    return faults;
}

std::optional<std::string> check_scratch(const GameDir& dir) {
    if (dir.list_matching("*.TMP").empty()) return std::nullopt;
    return std::string("a scratch file outlived the visit");
}

std::optional<std::string> check_scratch(const ChangeLog& log) {
    if (log.scratch().empty()) return std::nullopt;
    return "a scratch file outlived the visit: " + log.scratch().front();
}

std::vector<std::string> FileCheck::check_changes(const GameDir& dir, ChangeLog& log) {
    std::vector<std::string> faults;
    auto bring_up = [&](auto& seen, const ChangeLog::Records& changes, const char* file, const char* kind,
                        const auto& layout) {
        // Once either file is touched, unsound records need a read even if nothing was written to
        // them, or their faults would drop out of the report.
        const bool unsound = std::find(seen.sound.begin(), seen.sound.end(), false) != seen.sound.end();
        if (changes.whole) read_records(dir, file, kind, layout, seen, faults);
        else if (changes.touched() || unsound) read_dirty_records(dir, file, kind, layout, seen, changes.dirty, faults);
        else catch_up(seen, layout.size());  // nothing moved since the last check
    };
    // A write to one file can break a link from the other, so a change in either brings both up.
    // With neither touched, the links are not tested again.
    if (log.players.touched() || log.sieges.touched()) {
        bring_up(players_, log.players, kPlayerFile, "realm", player_record_layout());
        bring_up(sieges_, log.sieges, kCombatFile, "siege", siege_record_layout());
        for (auto& f : links_and_names()) faults.push_back(std::move(f));
    } else {
        catch_up(players_, player_record_layout().size());
        catch_up(sieges_, siege_record_layout().size());
    }
    for (const std::string& name : log.mailboxes)
        for (auto& f : check_mailbox(dir, name)) faults.push_back(std::move(f));
    // The marks are spent once the records are read; leaving them would have the next check read
    // the same ones again.
    log.clear();
    return faults;
}

namespace {
bool same_stamp(const struct stat& a, const struct stat& b) {
    // Size and modification time alone would miss a file replaced by another of the same length
    // with its time set back, hence the inode and change time. A zeroed stat has no links, so it
    // matches another zeroed one but no file that stands.
    return a.st_nlink == b.st_nlink && a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

template <class Record>
void notice(const GameDir& dir, const char* file, const FileCheck::Seen<Record>& seen, ChangeLog::Records& changes) {
    if (changes.touched()) return;
    struct stat now {};
    const auto path = dir.find(file);
    // An absent file leaves zeros, equal to the stamp read_records keeps for one, so a file absent
    // both times is no change.
    if (path && ::stat(path->c_str(), &now) != 0) now = {};
    if (!same_stamp(now, seen.stamp)) changes.whole = true;
}
}  // namespace

void FileCheck::notice_unheard(const GameDir& dir, ChangeLog& log) const {
    notice(dir, kPlayerFile, players_, log.players);
    notice(dir, kCombatFile, sieges_, log.sieges);
}

std::vector<std::string> FileCheck::links_and_names() {
    std::vector<std::string> faults;
    const auto& players = players_.records;
    const auto& sieges = sieges_.records;
    // Takes any number, so an index below 0 or past the end is simply not there, rather than a
    // read outside the records.
    auto living = [&](std::int64_t n) {
        return n >= 0 && n < static_cast<std::int64_t>(players.size()) && !is_free(players[static_cast<std::size_t>(n)]);
    };
    auto siege_held = [&](std::int64_t n) {
        return n >= 0 && n < static_cast<std::int64_t>(sieges.size()) && sieges[static_cast<std::size_t>(n)].defender != kNone;
    };
    for (std::size_t n = 0; n < players.size(); ++n) {
        const PlayerRecord& p = players[n];
        if (is_free(p)) continue;
        auto who = [n] { return "realm " + std::to_string(n); };
        for (std::size_t type = 0; type < p.treaty_partner.size(); ++type)
            for (const std::int16_t partner : p.treaty_partner[type])
                if (partner != kNone && !living(partner))
                    faults.push_back(who() + ": a treaty (type " + std::to_string(type + 1) + ") names realm " +
                                     std::to_string(partner) + ", which is not there");
        if (p.siege_index != kNone && !siege_held(p.siege_index))
            faults.push_back(who() + ": attacks in siege " + std::to_string(p.siege_index) + ", which is not there");
        if (p.besieged_by != kNone && !siege_held(p.besieged_by))
            faults.push_back(who() + ": is besieged by siege " + std::to_string(p.besieged_by) + ", which is not there");
    }
    // The search over names and deities runs only after an identity moved. Its result stays in
    // identity_faults_ and is added at each call, so a standing fault is repeated without a new
    // search.
    if (players_.identity_moved) {
        // Each living realm's names in one list, sorted: a name held twice lies next to its twin.
        // A god may name the land after itself.
        players_.identity_moved = false;
        identity_faults_.clear();
        held_names_.clear();
        std::vector<std::pair<int, std::size_t>> deities;
        for (std::size_t n = 0; n < players.size(); ++n) {
            const PlayerRecord& p = players[n];
            if (is_free(p)) continue;
            for (const std::string& key : players_.names[n])
                if (!key.empty()) held_names_.emplace_back(key, n);
            // Deity 0 is left out, so realms sharing it are no fault.
            if (p.deity != 0) deities.emplace_back(p.deity, n);
        }
        std::sort(held_names_.begin(), held_names_.end());
        // `first` marks where a run of equal names starts. ODIN held by realms 2, 2 and 5 sorts in
        // that order: the second 2 is the same realm's other name and is skipped, and 5 is
        // reported.
        for (std::size_t i = 1, first = 0; i < held_names_.size(); ++i) {
            if (held_names_[i].first != held_names_[first].first) {
                first = i;
                continue;
            }
            if (held_names_[i].second == held_names_[first].second) continue;
            const PlayerRecord& p = players[held_names_[i].second];
            // The keys are stripped of codes and upper case, so the message goes back to the
            // record for the name as written, from whichever field matched.
            const std::string& name =
                ascii_upper(strip_codes(p.god_name)) == held_names_[i].first ? p.god_name : p.realm_name;
            identity_faults_.push_back("realm " + std::to_string(held_names_[i].second) + ": the name \"" + name +
                                       "\" is held twice");
        }
        std::sort(deities.begin(), deities.end());
        for (std::size_t i = 1; i < deities.size(); ++i)
            if (deities[i].first == deities[i - 1].first)
                identity_faults_.push_back("realm " + std::to_string(deities[i].second) + ": deity " +
                                           std::to_string(deities[i].first) + " is held twice");
    }
    faults.insert(faults.end(), identity_faults_.begin(), identity_faults_.end());
    for (std::size_t n = 0; n < sieges.size(); ++n) {
        const SiegeRecord& s = sieges[n];
        // A siege without a defender is a free slot, and its attackers are not looked at.
        if (s.defender == kNone) continue;
        const std::string which = "siege " + std::to_string(n);
        if (!living(s.defender)) faults.push_back(which + ": its defender " + std::to_string(s.defender) + " is not there");
        for (const std::int16_t who : s.participant)
            if (who != kNone && !living(who))
                faults.push_back(which + ": its attacker " + std::to_string(who) + " is not there");
    }
    return faults;
}

namespace {
// The hook is called without an object, so this says which log hears. One does at a time: the last
// made.
ChangeLog* listening = nullptr;

// The file's name in the directory, upper case, from the path it was written under.
std::string_view base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

void mark(ChangeLog::Records& records, std::size_t record_size, off_t offset, std::size_t size) {
    // Without a position or a length the extent is unknown, so the whole file has to be read
    // again.
    if (offset < 0 || size == 0) {
        records.whole = true;
        return;
    }
    const std::size_t first = static_cast<std::size_t>(offset) / record_size;
    // With records of 100 bytes, 100 bytes written at 250 touch bytes 250 to 349, so records 2 and
    // 3. The - 1 keeps a write that ends exactly at a boundary from marking the next record.
    const std::size_t last = (static_cast<std::size_t>(offset) + size - 1) / record_size;
    if (records.dirty.size() <= last) records.dirty.resize(last + 1, false);
    for (std::size_t n = first; n <= last; ++n) records.dirty[n] = true;
}
}  // namespace

ChangeLog::ChangeLog() {
    listening = this;
    change_watcher = &ChangeLog::heard;
}

ChangeLog::~ChangeLog() {
    // A log made later has taken over the hook, and the end of an older one must not disconnect
    // it.
    if (listening == this) {
        listening = nullptr;
        change_watcher = nullptr;
    }
}

// scratch_ is left alone: a scratch file stands until heard is told it is gone, whatever was
// checked in between.
void ChangeLog::clear() {
    players = {};
    sieges = {};
    mailboxes.clear();
}

void ChangeLog::heard(const std::string& path, FileChange change, off_t offset, std::size_t size) {
    ChangeLog* log = listening;
    if (!log) return;
    const std::string_view name = base_name(path);
    // Any other change does not say which bytes moved, so mark is made to take the whole file.
    if (change != FileChange::Written) {
        offset = -1;
        size = 0;
    }
    if (equals_ignoring_case(name, kPlayerFile)) {
        mark(log->players, player_record_layout().size(), offset, size);
    } else if (equals_ignoring_case(name, kCombatFile)) {
        mark(log->sieges, siege_record_layout().size(), offset, size);
    } else if (dos_wildcard_match("MAIL*.DAT", name)) {
        if (std::none_of(log->mailboxes.begin(), log->mailboxes.end(), [&](const std::string& m) { return m == name; }))
            log->mailboxes.emplace_back(name);
    } else if (dos_wildcard_match("*.TMP", name)) {
        auto& standing = log->scratch_;
        const auto at = std::find(standing.begin(), standing.end(), name);
        // The list holds what stands now: a name leaves it when the file is gone, and a repeated
        // write adds no second entry.
        if (change == FileChange::Gone && at != standing.end()) standing.erase(at);
        else if (change != FileChange::Gone && at == standing.end()) standing.emplace_back(name);
    }
}

std::vector<std::string> check_files(const GameDir& dir) { return FileCheck().check(dir); }

namespace {

// Bytes from 128 up are CP437 characters and count as text.
bool printable(unsigned char b) { return b >= 32 && b != 127; }

// The final bytes of the sequences the door sends: colours, moves, clears, saves and restores.
bool door_command(char c) {
    switch (c) {
        case 'm': case 'H': case 'J': case 'K': case 's': case 'u': case 'n': case 'C': case 'D': case 'A': case 'B':
            return true;
        default:
            return false;
    }
}

// The number at `at` in a sequence's arguments, as the terminal reads it: 0 when none is there.
// Large numbers stay large without overflowing.
int argument_at(std::string_view out, std::size_t at, std::size_t end) {
    int value = 0;
    // Once the value reaches a million, further digits are passed over, so it stays below ten
    // million.
    for (; at < end && out[at] >= '0' && out[at] <= '9'; ++at)
        if (value < 1'000'000) value = value * 10 + (out[at] - '0');
    return value;
}

}  // namespace

std::vector<std::string> check_output(std::string_view out, bool ansi) { return OutputCheck().finish(out, ansi); }

std::vector<std::string> OutputCheck::scan(std::string_view out, bool ansi, bool whole) {
    std::vector<std::string> faults;
    if (stopped_) return faults;
    // `out` has to be all the output so far with the earlier bytes still in place, since `done_`
    // counts from its start.
    std::size_t i = done_;
    for (; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (printable(b)) {
            // A run of text at once, a row's worth at a time. The game fills whole rows and lets
            // the terminal's wrap end them, so a character after the 80th goes to the next row's
            // start. A cursor the game itself placed past column 80 is the fault: whatever is
            // written there lands where no screen of the game meant it.
            std::size_t run_end = i + 1;
            while (run_end < out.size() && printable(static_cast<unsigned char>(out[run_end]))) ++run_end;
            while (i < run_end) {
                if (column_ > 80) {
                    if (placed_past_edge_ && !wide_reported_) {
                        const std::size_t from = i >= 120 ? i - 120 : 0;
                        faults.push_back("text is written past column 80 at byte " + std::to_string(i) + ": ..." +
                                         std::string(out.substr(from, i - from + 1)));
                        wide_reported_ = true;
                    }
                    column_ = 1;
                }
                placed_past_edge_ = false;
                // column_ is where the next character goes, 81 when the row is full and the wrap
                // still waits. Five characters at column 78: room is 3, which leaves 81; the next
                // turn wraps to 1 and the other two leave it at 3.
                const std::size_t room = static_cast<std::size_t>(81 - column_);  // before the next wrap
                const std::size_t taken = std::min(room, run_end - i);
                column_ += static_cast<int>(taken);
                i += taken;
            }
            --i;
            continue;
        }
        if (b == '\r' || b == '\f') {
            column_ = 1;
            continue;
        }
        if (b == '\n' || b == '\a') continue;
        if (b == '\b') {
            if (column_ > 1) --column_;
            continue;
        }
        if (b == 27 && ansi) {
            // A sequence the door is still sending is read when the rest of it has come.
            if (i + 1 >= out.size() && !whole) break;
            // An escape that ends the whole output gives 0 here, which no branch below takes, so
            // the escape is reported.
            const char kind = i + 1 < out.size() ? out[i + 1] : '\0';
            if (kind == '7' || kind == '8') {
                ++i;
                continue;
            }
            if (kind == '[') {
                const std::size_t args = i + 2;
                std::size_t end = args;
                while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
                if (end >= out.size() && !whole) break;
                if (end < out.size() && door_command(out[end])) {
                    const char command = out[end];
                    // Colours, the commonest by far, move nothing: their arguments are not read.
                    const int first = command == 'm' || end == args ? 1 : argument_at(out, args, end);
                    if (command == 'H') {
                        const std::size_t semi = out.substr(args, end - args).find(';');
                        // ESC[10;85H gives column 85; without a semicolon the column is 1.
                        column_ = semi == std::string_view::npos ? 1 : argument_at(out, args + semi + 1, end);
                    } else if (command == 'C') {
                        column_ += first;
                    } else if (command == 'D') {
                        column_ = std::max(1, column_ - first);
                    } else if (command == 'J' && first == 2) {
                        column_ = 1;
                    }
                    // Only a placement can set this. Text that fills a row also leaves column_ at
                    // 81, but there the terminal's wrap is meant.
                    if (command == 'H' || command == 'C') placed_past_edge_ = column_ > 80;
                    i = end;
                    continue;
                }
            }
        }
        // An escape lands here when `ansi` is false or its sequence is not one the door sends.
        // After it the cursor cannot be followed, so later scans return nothing.
        faults.push_back("byte " + std::to_string(b) + " at " + std::to_string(i) + " reaches the caller");
        stopped_ = true;
        return faults;
    }
    // After a break for an unfinished sequence, i is still at its escape, so the next scan reads
    // it from the start.
    done_ = i;
    return faults;
}

std::string describe_player(const std::vector<std::uint8_t>& file, int n) {
    const auto& layout = player_record_layout();
    const std::size_t at = static_cast<std::size_t>(n) * layout.size();
    if (at + layout.size() > file.size()) return "  (no record)\n";
    const PlayerRecord r = layout.decode(std::span(file.data() + at, layout.size()));
    std::string text;
    for (const auto& f : layout.fields())
        for (std::size_t i = 0; i < f.count; ++i) {
            const FieldValue v = f.get(r, i);
            // Zeros, empty texts and -1 are left out to keep the listing short. as_int is 0 for
            // doubles and texts too, so the printed form decides.
            if (as_int(v) == 0 && value_text(v) == "0") continue;
            if (value_text(v) == "\"\"" || value_text(v) == "-1") continue;
            text += "  " + std::string(f.name) + (f.count > 1 ? "[" + std::to_string(i) + "]" : "") + " = " +
                    value_text(v) + "\n";
        }
    return text;
}

std::string player_changes(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, int n) {
    const auto& layout = player_record_layout();
    const std::size_t at = static_cast<std::size_t>(n) * layout.size();
    // A record past the end of a file stays at its defaults, so a realm that is new shows the
    // fields that differ from them.
    PlayerRecord a{}, b{};
    if (at + layout.size() <= before.size()) a = layout.decode(std::span(before.data() + at, layout.size()));
    if (at + layout.size() <= after.size()) b = layout.decode(std::span(after.data() + at, layout.size()));
    std::string text;
    for (const auto& f : layout.fields())
        for (std::size_t i = 0; i < f.count; ++i) {
            const std::string x = value_text(f.get(a, i));
            const std::string y = value_text(f.get(b, i));
            if (x != y)
                text += "  " + std::string(f.name) + (f.count > 1 ? "[" + std::to_string(i) + "]" : "") + ": " + x +
                        " -> " + y + "\n";
        }
    return text.empty() ? "  (unchanged)\n" : text;
}

}  // namespace vorth::sim
