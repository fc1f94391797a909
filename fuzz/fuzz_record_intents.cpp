// Whatever a killed node, a disk error or a hostile hand leaves in the directory of unfinished
// record writes, the record's next reader or writer carries out only an intent that is whole, is for
// that very file and stays inside its record; it drops or leaves alone anything else, changes no
// other file, follows no link and never stops on an entry it did not make.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/expedition_records.h"
#include "core/player_record.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/game_dir.h"
#include "platform/record_write.h"
#include "support/fuzz_input.h"
#include "support/intent_dir.h"
#include "support/temp_dir.h"

namespace {

using namespace vorth;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "record intents: %s\n", why.c_str());
    std::abort();
}

using Kind = fuzz::IntentKind;

constexpr int kRecords = 3;

struct RecordFile {
    const char* name;
    std::size_t size;
};
const RecordFile kFiles[2] = {{"PLAYER.DAT", kPlayerRecordSize}, {"COMBAT.DAT", kSiegeRecordSize}};

Bytes read_bytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    Bytes out;
    std::uint8_t buf[8192];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

void write_bytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("cannot plant " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

RecordFileId id_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) fail("no " + path);
    return RecordFileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Runs as [offset in the record: two bytes][length: two bytes][bytes]; those that lie inside the
// record make the intent one the game must carry out.
struct Runs {
    std::vector<std::pair<std::size_t, Bytes>> runs;
    bool inside = true;
};

Runs runs_from(std::string_view text, std::size_t record_size) {
    Runs out;
    std::size_t at = 0;
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    while (at + 4 <= text.size() && out.runs.size() < 8) {
        const std::size_t offset = byte(at) | std::size_t{byte(at + 1)} << 8;
        std::size_t length = byte(at + 2) | std::size_t{byte(at + 3)} << 8;
        at += 4;
        length = std::min(length, text.size() - at);
        out.runs.emplace_back(offset, Bytes(text.begin() + static_cast<std::ptrdiff_t>(at),
                                            text.begin() + static_cast<std::ptrdiff_t>(at + length)));
        at += length;
        if (length > record_size || offset > record_size - length) out.inside = false;
    }
    return out;
}

Bytes seal(RecordFileId id, const Runs& runs, std::int64_t index, std::size_t record_size) {
    std::vector<RecordRun> out;
    for (const auto& [offset, bytes] : runs.runs)
        out.push_back(RecordRun{static_cast<off_t>(index * static_cast<std::int64_t>(record_size) +
                                                   static_cast<std::int64_t>(offset)),
                                bytes});
    return encode_record_intent(id, out);
}

// What a record file must hold once every record's intent has been settled.
struct Expected {
    Bytes before;
    std::map<std::int64_t, Runs> carried;  // by record
};

Bytes settled(const Expected& e, std::size_t record_size, std::optional<std::int64_t> only) {
    Bytes out = e.before;
    for (const auto& [index, runs] : e.carried) {
        if (only && *only != index) continue;
        for (const auto& [offset, bytes] : runs.runs) {
            const std::size_t at = static_cast<std::size_t>(index) * record_size + offset;
            if (bytes.empty()) continue;  // a write of nothing does not make the file longer
            if (out.size() < at + bytes.size()) out.resize(at + bytes.size(), 0);
            std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    return out;
}

bool predict = true;

void expect_file(const std::string& path, const Bytes& want, const std::string& when) {
    if (!predict) return;
    const Bytes got = read_bytes(path);
    if (got == want) return;
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    fail(path + " is not as it should be " + when + ": " + std::to_string(got.size()) + " bytes for " +
         std::to_string(want.size()) + ", the first that differs at " + std::to_string(at));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput in = fuzz::split_fuzz_input(std::span(data, size));
    const test::TempDir scratch;
    const std::string game = scratch.file("game");
    fs::create_directory(game);
    const std::string outside = scratch.file("OUTSIDE");
    const Bytes outside_bytes(5000, 'o');
    write_bytes(outside, outside_bytes);
    Expected expected[2];
    for (int f = 0; f < 2; ++f) {
        Bytes bytes(kFiles[f].size * kRecords);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + f);
        write_bytes(path_in(game, kFiles[f].name), bytes);
        expected[f].before = bytes;
    }
    const std::string intents = path_in(game, kIntentDirectory);
    fs::create_directory(intents);

    predict = true;
    for (const auto& file : in.files) {
        const auto kind = static_cast<Kind>(file.tag & 7);
        const int mode = (file.tag >> 3) & 3;  // an IntentName
        const std::int64_t index = file.tag >> 5;
        std::string_view content = file.bytes;
        std::string name;
        int target = -1;  // the record file whose intent this name is
        if (mode < 2) {
            target = mode;
            name = std::string(kFiles[mode].name) + "." + std::to_string(index);
        } else if (mode == 2) {
            name = "player.dat." + std::to_string(index);  // the game makes only upper-case names
        } else {
            const auto end = content.find('\0');
            name = std::string(content.substr(0, std::min<std::size_t>(end, 48)));
            content.remove_prefix(std::min(content.size(), end == std::string_view::npos ? content.size() : end + 1));
            for (char& c : name)
                if (c == '/') c = '_';
            if (name.empty() || name == "." || name == "..") continue;
            for (int f = 0; f < 2; ++f)
                if (name.rfind(std::string(kFiles[f].name) + ".", 0) == 0) target = -2;  // may be one after all
        }
        const std::string path = path_in(intents, name);
        std::error_code ec;
        fs::remove_all(path, ec);
        if (target >= 0) expected[target].carried.erase(index);
        const int file_for = target >= 0 ? target : 0;
        const std::size_t record_size = kFiles[file_for].size;
        switch (kind) {
            case Kind::Raw: write_bytes(path, std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size())); break;
            case Kind::Sealed:
            case Kind::SealedCut:
            case Kind::Foreign: {
                const Runs runs = runs_from(content, record_size);
                const int id_file = kind == Kind::Foreign ? 1 - file_for : file_for;
                Bytes bytes = seal(id_of(path_in(game, kFiles[id_file].name)), runs, index, record_size);
                if (kind == Kind::SealedCut) bytes.resize(bytes.size() - 1 - (content.empty() ? 0 : static_cast<std::uint8_t>(content.back()) % 16));
                write_bytes(path, bytes);
                // One for a record past the end of the file is never a writer's (the records before it
                // are filled first), and whether it lands can hang on which of several is settled first.
                if (kind == Kind::Sealed && runs.inside && target >= 0) {
                    if (index > kRecords) predict = false;
                    else expected[target].carried[index] = runs;
                }
                break;
            }
            case Kind::Directory: fs::create_directory(path, ec); break;
            case Kind::Symlink: {
                const char* targets[] = {"../../OUTSIDE", "../PLAYER.DAT", "/dev/zero", "."};
                if (::symlink(targets[content.empty() ? 0 : static_cast<std::uint8_t>(content[0]) % 4], path.c_str()) != 0)
                    fail("cannot plant a link");
                break;
            }
            case Kind::Fifo:
                if (::mkfifo(path.c_str(), 0644) != 0) fail("cannot plant a fifo");
                break;
            default: continue;
        }
        if (target == -2) predict = false;  // a raw name that may be read as an intent after all
    }

    const GameDir dir(game);
    const std::int64_t realm = in.options % kRecords;
    const std::size_t player_size = kFiles[0].size;
    const std::string player = path_in(game, kFiles[0].name), combat = path_in(game, kFiles[1].name);
    try {
        Bytes record(player_size);
        if (!dir.read_record(kFiles[0].name, realm, record)) fail("realm not read");
        expect_file(player, settled(expected[0], player_size, realm), "after one realm was read");
        expect_file(combat, expected[1].before, "after a realm was read");
        const Bytes one = settled(expected[0], player_size, realm);
        const auto at = one.begin() + realm * static_cast<std::int64_t>(player_size);
        const Bytes want(at, at + static_cast<std::int64_t>(player_size));
        if (predict && record != want) fail("the realm read is not the realm settled");

        dir.read_all_records(kFiles[0].name, player_size, [](std::int64_t, std::span<const std::uint8_t>) {});
        dir.update_all_records(kFiles[1].name, kFiles[1].size, [](std::int64_t, std::vector<std::uint8_t>&) { return false; });
    } catch (const FatalFileError& e) {
        fail(std::string("a reader stopped: ") + e.what());
    }
    const Bytes player_settled = settled(expected[0], player_size, std::nullopt);
    expect_file(player, player_settled, "after a pass over the realms");
    expect_file(combat, settled(expected[1], kFiles[1].size, std::nullopt), "after a pass over the sieges");
    expect_file(outside, outside_bytes, "after the passes");
    for (const auto& entry : fs::directory_iterator(intents)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_symlink() && entry.is_regular_file())
            for (int f = 0; f < 2; ++f)
                for (int n = 0; n < 8; ++n)
                    if (name == std::string(kFiles[f].name) + "." + std::to_string(n))
                        fail(name + " is still waiting after every record was settled");
    }

    // A write after all that lands whole and alone, whatever sits where its own intent goes.
    const std::string own = record_intent_path(player, realm);
    struct stat st {};
    const bool blocked = ::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    Bytes want = player_settled;
    const std::size_t first = static_cast<std::size_t>(realm) * player_size, last = first + player_size - 1;
    want[first] ^= 0xff;
    want[last] ^= 0xff;
    try {
        dir.update_record(kFiles[0].name, realm, player_size, [](std::vector<std::uint8_t>& r, bool) {
            r.front() ^= 0xff;
            r.back() ^= 0xff;
            return true;
        });
        if (blocked) fail("wrote with no intent beside it");
        expect_file(player, want, "after a realm was written");
    } catch (const FatalFileError& e) {
        if (!blocked) fail(std::string("a writer stopped: ") + e.what());
        expect_file(player, player_settled, "after a write was refused");
    }
    expect_file(outside, outside_bytes, "after the write");
    expect_file(combat, settled(expected[1], kFiles[1].size, std::nullopt), "after a realm was written");
    return 0;
}
