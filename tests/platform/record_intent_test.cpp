// The intent a killed writer leaves for a record is carried out by the record's next locker when it
// is whole and names only bytes of that record of that very file; anything else (cut short,
// changed, aimed past the record, left for a file since replaced) is dropped, changing no byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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

}  // namespace
}  // namespace vorth::test
