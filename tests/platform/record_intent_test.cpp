// The intent a killed writer leaves for a record is carried out by the record's next locker when it
// is whole and names only bytes of that record of that very file; anything else (cut short,
// changed, aimed past the record, left for a file since replaced) is dropped, changing no byte.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file_error.h"

#include "platform/game_dir.h"
#include "platform/record_write.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kRecord = 16;
const std::string kRecords = "record zero.....record one......record two......";

// One PLAYER.DAT for the whole test, laid out again in place before each trial, so that intents
// can name it.
class Trials {
public:
    Trials() {
        dir_.write("PLAYER.DAT", kRecords);
        struct stat st {};
        EXPECT_EQ(::stat(dir_.file("PLAYER.DAT").c_str(), &st), 0);
        file_ = RecordFileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
        std::filesystem::create_directory(dir_.file(kIntentDirectory));
    }
    RecordFileId file() const { return file_; }
    // Leaves `intent` for record 1 and has a reader of that record find it.
    std::string records_after(const std::string& intent) const {
        dir_.write("PLAYER.DAT", kRecords);
        const std::string name = std::string(kIntentDirectory) + "/PLAYER.DAT.1";
        dir_.write(name, intent);
        GameDir d(dir_.path());
        Bytes record(kRecord);
        EXPECT_TRUE(d.read_record("PLAYER.DAT", 1, record));
        EXPECT_FALSE(dir_.exists(name));
        return dir_.read("PLAYER.DAT");
    }

private:
    TempDir dir_;
    RecordFileId file_;
};

std::string intent_of(RecordFileId file, const std::vector<std::pair<off_t, std::string>>& runs) {
    std::vector<RecordRun> out;
    for (const auto& [offset, text] : runs)
        out.push_back(RecordRun{offset, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())});
    const Bytes bytes = encode_record_intent(file, out);
    return std::string(bytes.begin(), bytes.end());
}

TEST(RecordIntent, AWholeOneIsCarriedOutAndAnyOtherDropped) {
    const Trials t;
    const RecordFileId file = t.file();
    const std::string whole = intent_of(file, {{16 + 7, "ONE"}, {16 + 12, "!"}});
    EXPECT_EQ(t.records_after(whole), "record zero.....record ONE..!...record two......");
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
        EXPECT_EQ(t.records_after(whole.substr(0, cut)), kRecords);
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " changed");
        std::string changed = whole;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_EQ(t.records_after(changed), kRecords);
    }
    const struct {
        const char* what;
        std::string intent;
    } strays[] = {
        {"reaching into the next record", intent_of(file, {{16 + 14, "xyz"}})},
        {"in the record before", intent_of(file, {{15, "x"}})},
        {"one good run and one astray", intent_of(file, {{16, "R"}, {48, "x"}})},
        {"longer than any record", intent_of(file, {{16, std::string(kRecord + 1, 'x')}})},
        {"for a PLAYER.DAT since replaced", intent_of(RecordFileId{file.device, file.inode + 1}, {{16, "R"}})},
        {"not an intent at all", "record one changed"},
    };
    for (const auto& stray : strays) {
        SCOPED_TRACE(stray.what);
        EXPECT_EQ(t.records_after(stray.intent), kRecords);
    }
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Runs `work` in a child process: whether it finished within a few seconds without a file error.
// A locker that blocks or goes round for ever is stopped instead of stopping the suite.
::testing::AssertionResult finishes(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            work();
        } catch (const FatalFileError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    for (int tries = 0; tries < 500; ++tries) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ::testing::AssertionSuccess()
                                                                 : ::testing::AssertionFailure() << "stopped on a file error";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return ::testing::AssertionFailure() << "still waiting after five seconds";
}

// An entry in the intent directory that no writer made: the record's readers and writers neither
// follow it nor wait on it nor stop on it, and no file but the record file changes.
TEST(RecordIntent, AnEntryNoWriterMadeIsNeverFollowedAndNeverHoldsUpALocker) {
    constexpr std::size_t kLarge = 5000;  // a whole record spans pages, so a write of one leaves an intent
    const std::string notes = "the sysop's own notes";
    const struct {
        const char* what;
        const char* name;
        std::function<void(const std::string& entry, const Bytes& intent)> plant;
        bool write_refused = false;
    } entries[] = {
        {"a directory under the record's intent name", "PLAYER.DAT.1",
         [](const std::string& entry, const Bytes&) {
             std::filesystem::create_directories(entry + "/inside");
         },
         true},
        {"a link to a file not there", "PLAYER.DAT.1",
         [](const std::string& entry, const Bytes&) {
             std::filesystem::create_symlink("../CREATED.TXT", entry);
         }},
        {"a pipe", "PLAYER.DAT.1", [](const std::string& entry, const Bytes&) {
             ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0);
         }},
        {"a whole intent under a name spelt with a leading zero", "PLAYER.DAT.01",
         [](const std::string& entry, const Bytes& intent) {
             write_file(entry, intent);
         }},
        {"a whole intent for a record past the end of the file", "PLAYER.DAT.5",
         [](const std::string& entry, const Bytes& intent) { write_file(entry, intent); }},
    };
    for (const auto& e : entries) {
        for (const bool readers_first : {true, false}) {
            SCOPED_TRACE(std::string(e.what) + (readers_first ? ", readers first" : ", a writer first"));
            const TempDir dir;
            const std::string records = std::string(kLarge, 'a') + std::string(kLarge, 'b');
            dir.write("PLAYER.DAT", records);
            dir.write("NOTES.TXT", notes);
            std::filesystem::create_directory(dir.file(kIntentDirectory));
            struct stat st {};
            ASSERT_EQ(::stat(dir.file("PLAYER.DAT").c_str(), &st), 0);
            const RecordFileId file{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
            const std::string change = "CHANGED";
            const std::int64_t index = std::string(e.name).ends_with(".5") ? 5 : 1;
            const RecordRun run{static_cast<off_t>(index * kLarge + 10),
                                std::span(reinterpret_cast<const std::uint8_t*>(change.data()), change.size())};
            const std::string entry = dir.file(std::string(kIntentDirectory) + "/" + e.name);
            e.plant(entry, encode_record_intent(file, std::span(&run, 1)));
            const GameDir d(dir.path());
            if (readers_first) {
                EXPECT_TRUE(finishes([&] {
                    Bytes record(kLarge);
                    d.read_record("PLAYER.DAT", 1, record);
                    d.read_all_records("PLAYER.DAT", kLarge, [](std::int64_t, std::span<const std::uint8_t>) {});
                    d.update_all_records("PLAYER.DAT", kLarge, [](std::int64_t, std::vector<std::uint8_t>&) { return false; });
                }));
                EXPECT_TRUE(dir.read("PLAYER.DAT") == records) << "PLAYER.DAT changed by reading";
            }
            const Bytes written(kLarge, 'w');
            const bool wrote = finishes([&] { d.write_record("PLAYER.DAT", 1, written); });
            EXPECT_EQ(wrote, !e.write_refused);
            EXPECT_TRUE(dir.read("PLAYER.DAT") == std::string(kLarge, 'a') + std::string(kLarge, wrote ? 'w' : 'b'))
                << "PLAYER.DAT is not as written";
            EXPECT_EQ(dir.read("NOTES.TXT"), notes);
            EXPECT_FALSE(dir.exists("CREATED.TXT")) << "a file made where a link leads";
        }
    }
}

}  // namespace
}  // namespace vorth::test
