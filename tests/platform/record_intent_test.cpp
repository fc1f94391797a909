// The intent a killed writer leaves beside a record is carried out by the record's next locker when
// it is whole and names only bytes of that record; anything else (cut short, changed, aimed past
// the record) is dropped without a byte of the file changing.
#include <gtest/gtest.h>

#include "platform/game_dir.h"
#include "platform/record_write.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kRecord = 16;
const std::string kRecords = "record zero.....record one......record two......";

std::string intent_of(const std::vector<std::pair<off_t, std::string>>& runs) {
    std::vector<RecordRun> out;
    for (const auto& [offset, text] : runs)
        out.push_back(RecordRun{offset, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())});
    const Bytes bytes = encode_record_intent(out);
    return std::string(bytes.begin(), bytes.end());
}

// Leaves `intent` beside record 1 and lets each way of reaching the file find it.
std::string records_after(const std::string& intent) {
    TempDir dir;
    dir.write("PLAYER.DAT", kRecords);
    dir.write("PLAYER.DAT.1.WJ", intent);
    GameDir d(dir.path());
    Bytes record(kRecord);
    EXPECT_TRUE(d.read_record("PLAYER.DAT", 1, record));
    EXPECT_FALSE(dir.exists("PLAYER.DAT.1.WJ"));
    return dir.read("PLAYER.DAT");
}

TEST(RecordIntent, AWholeOneIsCarriedOutAndAnyOtherDropped) {
    const std::string whole = intent_of({{16 + 7, "ONE"}, {16 + 12, "!"}});
    EXPECT_EQ(records_after(whole), "record zero.....record ONE..!...record two......");
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
        EXPECT_EQ(records_after(whole.substr(0, cut)), kRecords);
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " changed");
        std::string changed = whole;
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_EQ(records_after(changed), kRecords);
    }
    const struct {
        const char* what;
        std::string intent;
    } strays[] = {
        {"reaching into the next record", intent_of({{16 + 14, "xyz"}})},
        {"in the record before", intent_of({{15, "x"}})},
        {"one good run and one astray", intent_of({{16, "R"}, {48, "x"}})},
        {"longer than any record", intent_of({{16, std::string(kRecord + 1, 'x')}})},
        {"not an intent at all", "record one changed"},
    };
    for (const auto& stray : strays) {
        SCOPED_TRACE(stray.what);
        EXPECT_EQ(records_after(stray.intent), kRecords);
    }
}

}  // namespace
}  // namespace vorth::test
