#include "door/drop_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <climits>
#include <limits>

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/game_dir.h"

namespace vorth {

namespace {

struct TypeNames {
    BbsType type;
    std::string_view word;
    std::string_view file;
};

// DORINFO1.DEF stands for the whole DORINFOx.DEF family: it is what a single-node BBS writes and
// the name read_drop_file falls back on.
constexpr std::array<TypeNames, 13> kTypes{{
    {BbsType::Local, "LOCAL", ""},
    {BbsType::QBBS, "QBBS", "DORINFO1.DEF"},
    {BbsType::RBBS, "RBBS", "DORINFO1.DEF"},
    {BbsType::PCB12, "PCB12", "PCBOARD.SYS"},
    {BbsType::PCB14, "PCB14", "PCBOARD.SYS"},
    {BbsType::PCB15, "PCB15", "PCBOARD.SYS"},
    {BbsType::WWIV, "WWIV", "CHAIN.TXT"},
    {BbsType::Phoenix, "PHOENIX", "INFO.BBS"},
    {BbsType::DoorSys, "DOORSYS", "DOOR.SYS"},
    {BbsType::Spitfire, "SPITFIRE", "SFDOORS.DAT"},
    {BbsType::TwoAM, "2AM", "JUMPER.DAT"},
    {BbsType::TriBBS, "TRIBBS", "TRIBBS.SYS"},
    {BbsType::Door32, "DOOR32", "DOOR32.SYS"},
}};

const TypeNames* names_of(BbsType type) {
    for (const auto& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The DORINFO names a BBS may have used for this node, most specific first. Nodes 10 to 35 have
// been written as a letter (A for 10), which also covers the single hex digits A to F, and a few
// BBSes wrote node 10 as DORINFO0.DEF and went on with a for 11 (ENiGMA½ does, each node in a
// directory of its own). DORINFO1.DEF comes last because many BBSes write it whatever the node.
std::vector<std::string> dorinfo_names(int node) {
    std::vector<std::string> names;
    auto add = [&names](std::string name) {
        for (const auto& n : names)
            if (equals_ignoring_case(n, name)) return;
        names.push_back(std::move(name));
    };
    if (node >= 1) add("DORINFO" + std::to_string(node) + ".DEF");
    if (node >= 10 && node <= 35) add(std::string("DORINFO") + static_cast<char>('A' + node - 10) + ".DEF");
    if (node == 10) add("DORINFO0.DEF");
    if (node >= 11 && node <= 36) add(std::string("DORINFO") + static_cast<char>('A' + node - 11) + ".DEF");
    add("DORINFO1.DEF");
    return names;
}

std::string join_names(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

std::optional<BbsType> bbs_type_from_word(std::string_view word) {
    word = drop_detail::trim_blanks(word);
    for (const auto& t : kTypes)
        if (equals_ignoring_case(t.word, word)) return t.type;
    return std::nullopt;
}

std::string_view bbs_type_word(BbsType type) {
    const TypeNames* names = names_of(type);
    return names ? names->word : std::string_view{};
}

std::string_view drop_file_name(BbsType type) {
    const TypeNames* names = names_of(type);
    return names ? names->file : std::string_view{};
}

bool split_caller_name(std::string_view full, DropInfo& info) {
    std::string clean;
    clean.reserve(full.size());
    for (char c : full) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b != 127) clean += c;
    }
    std::string_view name = clean;
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    std::size_t blank = name.find(' ');
    std::string_view first = name.substr(0, blank);
    std::string_view last = blank == std::string_view::npos ? std::string_view{} : name.substr(blank + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    info.first_name = first;
    info.last_name = last;
    return !first.empty();
}

std::optional<std::int64_t> leading_integer(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || !is_digit(text[i])) return std::nullopt;
    // A run of digits too long for 64 bits is still a number, just a silly one: it saturates so
    // the caller sees "very large" rather than garbage from an overflow.
    constexpr std::uint64_t kCap = std::uint64_t{1} << 63;
    std::uint64_t magnitude = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        if (magnitude > kCap / 10) {
            magnitude = kCap;
        } else {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
            if (magnitude > kCap) magnitude = kCap;
        }
    }
    if (negative)
        return magnitude == kCap ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
    return magnitude >= kCap ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
}

DropResult parse_drop_file(BbsType type, std::span<const std::uint8_t> bytes) {
    std::string_view text = as_text(bytes);
    switch (type) {
        case BbsType::QBBS:
        case BbsType::RBBS: return parse_dorinfo(text, type);
        case BbsType::PCB12:
        case BbsType::PCB14:
        case BbsType::PCB15: return parse_pcboard_sys(bytes, type);
        case BbsType::WWIV: return parse_chain_txt(text);
        case BbsType::Phoenix: return parse_info_bbs(text);
        case BbsType::DoorSys: return parse_door_sys(text);
        case BbsType::Spitfire: return parse_sfdoors_dat(text);
        case BbsType::TwoAM: return parse_jumper_dat(text);
        case BbsType::TriBBS: return parse_tribbs_sys(text);
        case BbsType::Door32: return parse_door32_sys(text);
        case BbsType::Local: break;
    }
    return drop_detail::refuse("LOCAL", "a local session has no drop file to read");
}

namespace {

// The names in the BBS's drop directory, from one read of it; nothing when it cannot be read.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// The entries that could be `name`: the one spelt so first, then the others that differ in case.
std::vector<std::string> spellings_of(std::string_view name, const std::vector<std::string>& entries) {
    std::vector<std::string> found;
    for (const auto& entry : entries)
        if (entry == name) found.push_back(entry);
    for (const auto& entry : entries)
        if (entry != name && equals_ignoring_case(entry, name)) found.push_back(entry);
    return found;
}

}  // namespace

// The drop directory is the BBS's: its names are read once and the file is opened by the name
// found there, so a busy node does not list it again for each name a drop file may have.
DropResult read_drop_file(const std::string& directory, BbsType type, int node) {
    if (drop_file_name(type).empty()) return parse_drop_file(type, {});
    std::vector<std::string> names;
    if (type == BbsType::QBBS || type == BbsType::RBBS) names = dorinfo_names(node);
    else names.emplace_back(drop_file_name(type));

    const std::vector<std::string> entries = names_in(directory);
    for (const auto& name : names) {
        for (const auto& entry : spellings_of(name, entries)) {
            const std::string path = path_in(directory, entry);
            Fd fd(open_retrying(path, O_RDONLY));
            if (!fd.ok()) {
                if (errno == ENOENT) continue;  // it went away since the directory was read
                return drop_detail::refuse(path, FatalFileError(path, "open", errno).what());
            }
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            std::vector<std::uint8_t> bytes;
            try {
                bytes = read_fd_whole(fd.get(), path);
            } catch (const FatalFileError& e) {
                return drop_detail::refuse(path, e.what());
            }
            DropResult result = parse_drop_file(type, bytes);
            // The readers call the file by its usual name; the sysop is better served by the path of
            // the file that was actually read.
            std::string generic = std::string(drop_file_name(type)) + ": ";
            if (!result.info && result.error.starts_with(generic))
                result.error = path + ": " + result.error.substr(generic.size());
            result.file = path;
            return result;
        }
    }
    return drop_detail::refuse(join_names(names), "not found in " + directory);
}

std::optional<BbsType> bbs_type_from_file_name(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // DORINFO1.DEF, DORINFOA.DEF, dorinfo12.def: one or two characters name the node.
    if ((name.size() == 12 || name.size() == 13) && drop_detail::starts_with_ignoring_case(name, "DORINFO") &&
        equals_ignoring_case(name.substr(name.size() - 4), ".DEF"))
        return BbsType::QBBS;
    if (equals_ignoring_case(name, "PCBOARD.SYS")) return BbsType::PCB15;
    for (const auto& t : kTypes)
        if (!t.file.empty() && t.type != BbsType::QBBS && t.type != BbsType::RBBS && equals_ignoring_case(name, t.file))
            return t.type;
    return std::nullopt;
}

DropResult read_drop_file_at(const std::string& path, BbsType type) {
    const std::size_t slash = path.find_last_of('/');
    GameDir dir(slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = dir.read_bytes(name);
    } catch (const FatalFileError& e) {
        return drop_detail::refuse(path, e.what());
    }
    if (!bytes) return drop_detail::refuse(path, "not found");
    DropResult result = parse_drop_file(type, *bytes);
    std::string generic = std::string(drop_file_name(type)) + ": ";
    if (!result.info && result.error.starts_with(generic)) result.error = path + ": " + result.error.substr(generic.size());
    result.file = path;
    return result;
}

namespace drop_detail {

DropLines::DropLines(std::string_view file, std::string_view text) : file_(file), lines_(split_text_lines(text)) {}

std::string_view DropLines::at(std::size_t n) const {
    if (n == 0 || n > lines_.size()) return {};
    return lines_[n - 1];
}

std::optional<bool> DropLines::yes_no(std::size_t n) const { return drop_detail::yes_no(at(n)); }

std::optional<DropResult> DropLines::require(std::size_t n, std::string_view what) const {
    if (n <= lines_.size()) return std::nullopt;
    return refuse("the file ends before line " + std::to_string(n) + ", which holds " + std::string(what));
}

DropResult DropLines::refuse(std::string_view why) const { return drop_detail::refuse(file_, why); }

DropResult refuse(std::string_view file, std::string_view why) {
    DropResult result;
    result.error = std::string(file) + ": " + std::string(why);
    return result;
}

DropResult accept(const DropInfo& info) {
    DropResult result;
    result.info = info;
    return result;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equals_ignoring_case(text.substr(0, prefix.size()), prefix);
}

std::optional<bool> yes_no(std::string_view text) {
    text = trim_blanks(text);
    if (text.empty()) return std::nullopt;
    switch (text.front()) {
        case 'T': case 't': case 'Y': case 'y': return true;
        case 'F': case 'f': case 'N': case 'n': return false;
        default: break;
    }
    if (auto number = leading_integer(text)) return *number != 0;
    return std::nullopt;
}

std::optional<std::int64_t> com_port(std::string_view text) {
    text = trim_blanks(text);
    if (starts_with_ignoring_case(text, "COM")) text.remove_prefix(3);
    return leading_integer(text);
}

std::int64_t minutes_to_seconds(std::int64_t minutes) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    if (minutes > kMax / 60) return kMax;
    if (minutes < kMin / 60) return kMin;
    return minutes * 60;
}

int node_number(std::optional<std::int64_t> value) {
    if (!value || *value < 0 || *value > INT_MAX) return 0;
    return static_cast<int>(*value);
}

int screen_rows(std::optional<std::int64_t> value) {
    if (!value || *value < 10 || *value > 200) return 24;
    return static_cast<int>(*value);
}

}  // namespace drop_detail

}  // namespace vorth
