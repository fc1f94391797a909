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

namespace vorth::sim {

namespace {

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
bool read_whole(const GameDir& dir, std::string_view name, std::vector<std::uint8_t>& into) {
    const auto path = dir.find(name);
    if (!path) return false;
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) into.resize(static_cast<std::size_t>(st.st_size));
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

// Brings `seen` up to the file: only records whose bytes differ from the sound ones of the last
// read are decoded and checked.
template <class Record>
void read_records(const GameDir& dir, const char* file, const char* kind, const RecordLayout<Record>& layout,
                  FileCheck::Seen<Record>& seen, std::vector<std::string>& faults) {
    std::vector<std::uint8_t>& fresh = seen.spare;
    if (!read_whole(dir, file, fresh)) {
        seen.before = std::exchange(seen.bytes, {});
        seen.records.clear();
        seen.sound.clear();
        return;
    }
    const std::size_t size = layout.size();
    if (fresh.size() % size != 0) faults.push_back(std::string(file) + ": not a whole number of records");
    const std::size_t count = fresh.size() / size;
    seen.records.resize(count);
    seen.sound.resize(count, false);
    for (std::size_t n = 0; n < count; ++n) {
        const std::uint8_t* at = fresh.data() + n * size;
        if (seen.sound[n] && (n + 1) * size <= seen.bytes.size() && std::memcmp(at, seen.bytes.data() + n * size, size) == 0)
            continue;
        const std::span<const std::uint8_t> raw(at, size);
        const std::size_t faults_before = faults.size();
        Record r = layout.decode(raw);
        if (!std::equal(raw.begin(), raw.end(), layout.encode(r).begin()))
            faults.push_back(std::string(kind) + " " + std::to_string(n) + " (" + file + "): does not re-encode to its bytes");
        for (const auto& f : layout.fields()) {
            if (f.clamp != Clamp::NonNegative) continue;
            for (std::size_t i = 0; i < f.count; ++i)
                if (const FieldValue v = f.get(r, i); negative(v))
                    faults.push_back(std::string(kind) + " " + std::to_string(n) + " (" + file + "): " +
                                     std::string(f.name) + (f.count > 1 ? "[" + std::to_string(i) + "]" : "") +
                                     " is " + value_text(v));
        }
        seen.records[n] = std::move(r);
        seen.sound[n] = faults.size() == faults_before;
    }
    // The file before becomes the one before that, and that one's room is the next read's.
    std::swap(seen.before, seen.bytes);
    std::swap(seen.bytes, fresh);
}

}  // namespace

std::vector<std::string> FileCheck::check(const GameDir& dir) {
    std::vector<std::string> faults;
    read_records(dir, kPlayerFile, "realm", player_record_layout(), players_, faults);
    read_records(dir, kCombatFile, "siege", siege_record_layout(), sieges_, faults);
    const auto& players = players_.records;
    const auto& sieges = sieges_.records;
    auto living = [&](std::int64_t n) {
        return n >= 0 && n < static_cast<std::int64_t>(players.size()) && !is_free(players[static_cast<std::size_t>(n)]);
    };
    auto siege_held = [&](std::int64_t n) {
        return n >= 0 && n < static_cast<std::int64_t>(sieges.size()) && sieges[static_cast<std::size_t>(n)].defender != kNone;
    };
    std::map<std::string, std::size_t> names;  // a god may name the land after itself
    std::set<int> deities;
    for (std::size_t n = 0; n < players.size(); ++n) {
        const PlayerRecord& p = players[n];
        if (is_free(p)) continue;
        const std::string who = "realm " + std::to_string(n);
        for (const std::string& name : {p.god_name, p.realm_name}) {
            const std::string key = ascii_upper(strip_codes(name));
            if (key.empty()) continue;
            if (const auto [at, fresh] = names.emplace(key, n); !fresh && at->second != n) faults.push_back(who + ": the name \"" + name + "\" is held twice");
        }
        if (p.deity != 0 && !deities.insert(p.deity).second)
            faults.push_back(who + ": deity " + std::to_string(p.deity) + " is held twice");
        for (std::size_t type = 0; type < p.treaty_partner.size(); ++type)
            for (const std::int16_t partner : p.treaty_partner[type])
                if (partner != kNone && !living(partner))
                    faults.push_back(who + ": a treaty (type " + std::to_string(type + 1) + ") names realm " +
                                     std::to_string(partner) + ", which is not there");
        if (p.siege_index != kNone && !siege_held(p.siege_index))
            faults.push_back(who + ": attacks in siege " + std::to_string(p.siege_index) + ", which is not there");
        if (p.besieged_by != kNone && !siege_held(p.besieged_by))
            faults.push_back(who + ": is besieged by siege " + std::to_string(p.besieged_by) + ", which is not there");
    }
    for (std::size_t n = 0; n < sieges.size(); ++n) {
        const SiegeRecord& s = sieges[n];
        if (s.defender == kNone) continue;
        const std::string which = "siege " + std::to_string(n);
        if (!living(s.defender)) faults.push_back(which + ": its defender " + std::to_string(s.defender) + " is not there");
        for (const std::int16_t who : s.participant)
            if (who != kNone && !living(who))
                faults.push_back(which + ": its attacker " + std::to_string(who) + " is not there");
    }
    if (!dir.list_matching("*.TMP").empty()) faults.push_back("a scratch file outlived the visit");
    return faults;
}

std::vector<std::string> check_files(const GameDir& dir) { return FileCheck().check(dir); }

namespace {

bool printable(unsigned char b) { return b >= 32 && b != 127; }

// The number at `at` in a sequence's arguments, as the terminal reads it: 0 when none is there.
// Large numbers stay large without overflowing.
int argument_at(std::string_view out, std::size_t at, std::size_t end) {
    int value = 0;
    for (; at < end && out[at] >= '0' && out[at] <= '9'; ++at)
        if (value < 1'000'000) value = value * 10 + (out[at] - '0');
    return value;
}

}  // namespace

std::vector<std::string> check_output(std::string_view out, bool ansi) {
    std::vector<std::string> faults;
    int column = 1;
    bool wide_reported = false;
    bool placed_past_edge = false;  // a move, not a wrap, put the cursor where it is
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (printable(b)) {
            // A run of text at once, a row's worth at a time. The game fills whole rows and lets
            // the terminal's wrap end them, so a character after the 80th goes to the next row's
            // start. A cursor the game itself placed past column 80 is the fault: whatever is
            // written there lands where no screen of the game meant it.
            std::size_t run_end = i + 1;
            while (run_end < out.size() && printable(static_cast<unsigned char>(out[run_end]))) ++run_end;
            while (i < run_end) {
                if (column > 80) {
                    if (placed_past_edge && !wide_reported) {
                        const std::size_t from = i >= 120 ? i - 120 : 0;
                        faults.push_back("text is written past column 80 at byte " + std::to_string(i) + ": ..." +
                                         std::string(out.substr(from, i - from + 1)));
                        wide_reported = true;
                    }
                    column = 1;
                }
                placed_past_edge = false;
                const std::size_t room = static_cast<std::size_t>(81 - column);  // before the next wrap
                const std::size_t taken = std::min(room, run_end - i);
                column += static_cast<int>(taken);
                i += taken;
            }
            --i;
            continue;
        }
        if (b == '\r' || b == '\f') {
            column = 1;
            continue;
        }
        if (b == '\n' || b == '\a') continue;
        if (b == '\b') {
            if (column > 1) --column;
            continue;
        }
        if (b == 27 && ansi && i + 1 < out.size()) {
            const char kind = out[i + 1];
            if (kind == '7' || kind == '8') {
                ++i;
                continue;
            }
            if (kind == '[') {
                const std::size_t args = i + 2;
                std::size_t end = args;
                while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) ++end;
                if (end < out.size() && std::string_view("mHJKsunCDAB").find(out[end]) != std::string_view::npos) {
                    const int first = end == args ? 1 : argument_at(out, args, end);
                    const char command = out[end];
                    if (command == 'H') {
                        const std::size_t semi = out.substr(args, end - args).find(';');
                        column = semi == std::string_view::npos ? 1 : argument_at(out, args + semi + 1, end);
                    } else if (command == 'C') {
                        column += first;
                    } else if (command == 'D') {
                        column = std::max(1, column - first);
                    } else if (command == 'J' && first == 2) {
                        column = 1;
                    }
                    if (command == 'H' || command == 'C') placed_past_edge = column > 80;
                    i = end;
                    continue;
                }
            }
        }
        faults.push_back("byte " + std::to_string(b) + " at " + std::to_string(i) + " reaches the caller");
        return faults;
    }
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
