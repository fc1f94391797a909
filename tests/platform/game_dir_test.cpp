#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <set>

#include "platform/file_error.h"
#include "platform/game_dir.h"
#include "support/lock_watch.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

std::set<std::string> names_in(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    return names;
}

TEST(GameDir, FindsFilesWhateverTheirCaseAndCreatesUpperCaseNames) {
    TempDir t;
    t.write("enemy.DAT", "x");
    t.write("title1.ans", "y");
    GameDir dir(t.path());
    EXPECT_TRUE(dir.exists("ENEMY.DAT"));
    EXPECT_TRUE(dir.exists("Title1.ANS"));
    EXPECT_FALSE(dir.exists("player.dat"));
    EXPECT_FALSE(dir.exists("../etc/passwd"));
    dir.append_lines("player.news", {"a"});
    dir.append_lines("enemy.dat", {"b"});  // an existing file keeps its own spelling
    EXPECT_EQ(names_in(t), (std::set<std::string>{"enemy.DAT", "title1.ans", "PLAYER.NEWS"}));
    EXPECT_EQ(t.read("enemy.DAT"), "xb\r\n");
}

// The directory is read for its spellings once per visit. What other nodes do meanwhile is still
// seen, since they name what they create in upper case: a file one creates, or removes and creates
// again, is found by the name the game asks for; only a name given by hand in another case
// waits for the next visit.
TEST(GameDir, NamesReadOnceAVisitStillFindWhatOtherNodesDoMeanwhile) {
    TempDir t;
    t.write("enemy.DAT", "bands");
    t.write("title1.ans", "art");
    GameDir dir(t.path());
    GameDir other_node(t.path());
    ASSERT_TRUE(dir.exists("ENEMY.DAT"));

    other_node.write_bytes("search5.dat", std::vector<std::uint8_t>{1, 2});
    EXPECT_TRUE(dir.exists("SEARCH5.DAT"));
    EXPECT_EQ(dir.read_bytes("Search5.Dat"), (std::vector<std::uint8_t>{1, 2}));

    ASSERT_TRUE(other_node.remove("ENEMY.DAT"));
    EXPECT_FALSE(dir.exists("ENEMY.DAT"));
    other_node.write_lines("ENEMY.DAT", {"new bands"});
    EXPECT_EQ(names_in(t), (std::set<std::string>{"ENEMY.DAT", "SEARCH5.DAT", "title1.ans"}));
    EXPECT_EQ(dir.read_lines("enemy.dat"), (std::vector<std::string>{"new bands"}));

    dir.write_lines("TITLE1.ANS", {"new art"});  // over the file as it is spelled
    dir.rename("Title1.ans", "TITLE2.ANS");
    EXPECT_FALSE(dir.exists("title1.ans"));
    dir.write_lines("title1.ans", {"again"});
    EXPECT_EQ(names_in(t), (std::set<std::string>{"ENEMY.DAT", "SEARCH5.DAT", "TITLE1.ANS", "TITLE2.ANS"}));

    t.write("late.dat", "put there by hand");
    EXPECT_FALSE(dir.exists("LATE.DAT"));
    dir.begin_visit();
    EXPECT_TRUE(dir.exists("LATE.DAT"));
}

// A small file read from its start into a buffer of the size its record has: a longer file gives
// its first bytes, a shorter one as many as it has; no file, or a directory, is none; its name is
// found whatever its case, and after another node made it again in upper case.
TEST(GameDir, ReadsTheStartOfASmallFile) {
    TempDir t;
    t.write("search1.dat", "abcdef");
    t.write("SEARCH2.DAT", "ab");
    t.write("SEARCH3.DAT", "");
    std::filesystem::create_directory(std::filesystem::path(t.path()) / "SEARCH4.DAT");
    GameDir dir(t.path());
    GameDir other_node(t.path());
    ASSERT_TRUE(dir.exists("SEARCH1.DAT"));  // its lower-case spelling is known from here on
    struct Case {
        const char* name;
        std::optional<std::string> read;
    };
    const Case cases[] = {
        {"SEARCH1.DAT", "abcd"}, {"Search2.dat", "ab"}, {"SEARCH3.DAT", ""},
        {"SEARCH4.DAT", std::nullopt}, {"SEARCH5.DAT", std::nullopt}, {"../SEARCH1.DAT", std::nullopt},
    };
    auto read = [&](std::string_view name) -> std::optional<std::string> {
        std::array<std::uint8_t, 4> into{};
        const auto got = dir.read_start(name, into);
        if (!got) return std::nullopt;
        return std::string(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(*got));
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.name), c.read) << c.name;

    ASSERT_TRUE(other_node.remove("SEARCH1.DAT"));
    other_node.write_bytes("SEARCH1.DAT", std::vector<std::uint8_t>{'x', 'y', 'z'});
    EXPECT_EQ(read("SEARCH1.DAT"), "xyz");
}

TEST(GameDir, WildcardDeleteTakesOnlyWhatMatches) {
    TempDir t;
    for (const char* name : {"NEWS1.DAT", "news7.dat", "NEWS.TXT", "PLAYER.DAT", "player.bak", "PLAYERS.DAT", "MAIL1.DAT"})
        t.write(name, "");
    GameDir dir(t.path());
    EXPECT_EQ(dir.remove_matching("NEWS*.DAT"), 2);
    EXPECT_EQ(dir.remove_matching("PLAYER.*"), 2);
    EXPECT_EQ(names_in(t), (std::set<std::string>{"NEWS.TXT", "PLAYERS.DAT", "MAIL1.DAT"}));
}

TEST(GameDir, WildcardPatterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"NEWS*.DAT", "news12.dat", true}, {"NEWS*.DAT", "NEWS.DAT", true},  {"NEWS*.DAT", "NEWS1.DATX", false},
        {"PLAYER.*", "PLAYER.", true},     {"PLAYER.*", "PLAYERX.DAT", false}, {"MAIL?.DAT", "MAIL12.DAT", false},
        {"*", "anything", true},           {"SEARCH*.DAT", "SEARCH0.DAT", true},
    };
    for (const auto& c : cases) EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(GameDir, ReadsEitherLineEndAndCutsLongLines) {
    TempDir t;
    t.write("A.TXT", "one\r\ntwo\nthree");
    t.write("B.TXT", std::string(300, 'x') + "\r\nshort\r\n\x1a" "after eof");
    GameDir dir(t.path());
    EXPECT_EQ(dir.read_lines_required("a.txt"), (std::vector<std::string>{"one", "two", "three"}));
    auto b = dir.read_lines_required("B.TXT");
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].size(), 255u);
    EXPECT_EQ(b[1], "short");
    EXPECT_FALSE(dir.read_lines("missing.txt").has_value());
    EXPECT_THROW(dir.read_lines_required("missing.txt"), FatalFileError);
}

TEST(GameDir, RewriteReplacesTheFileAndLeavesNoScratchBehind) {
    TempDir t;
    t.write("crier.dat", "old\r\n");
    GameDir dir(t.path());
    dir.write_lines("CRIER.DAT", {"new one", "new two"});
    EXPECT_EQ(t.read("crier.dat"), "new one\r\nnew two\r\n");
    EXPECT_EQ(names_in(t), (std::set<std::string>{"crier.dat"}));
}

TEST(GameDir, TwoProcessesAppendingNeverInterleave) {
    TempDir t;
    GameDir dir(t.path());
    constexpr int kItems = 300;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        if (children[c] == 0) {
            std::string tag(1, static_cast<char>('A' + c));
            for (int i = 0; i < kItems; ++i)
                dir.append_lines("NEWS1.DAT", {"", tag + " begins " + std::to_string(i), tag + std::string(200, '.'),
                                               tag + " ends"});
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto lines = dir.read_lines_required("NEWS1.DAT");
    ASSERT_EQ(lines.size(), 2u * kItems * 4);
    for (std::size_t i = 0; i < lines.size(); i += 4) {
        ASSERT_EQ(lines[i], "");
        char tag = lines[i + 1][0];
        EXPECT_EQ(lines[i + 2], std::string(1, tag) + std::string(200, '.'));
        EXPECT_EQ(lines[i + 3], std::string(1, tag) + " ends");
    }
}

TEST(GameDir, RecordsReadWriteAndFillGaps) {
    TempDir t;
    GameDir dir(t.path());
    const std::vector<std::uint8_t> record = {1, 2, 3, 4};
    const std::vector<std::uint8_t> free_record = {0xff, 0xff, 0, 0};
    dir.write_record("COMBAT.DAT", 3, record, free_record);
    EXPECT_EQ(dir.record_count("combat.dat", 4), 4);
    std::vector<std::uint8_t> got(4);
    ASSERT_TRUE(dir.read_record("COMBAT.DAT", 1, got));
    EXPECT_EQ(got, free_record);
    ASSERT_TRUE(dir.read_record("COMBAT.DAT", 3, got));
    EXPECT_EQ(got, record);
    EXPECT_FALSE(dir.read_record("COMBAT.DAT", 4, got));
    EXPECT_FALSE(dir.read_record("COMBAT.DAT", -1, got));
    EXPECT_FALSE(dir.read_record("NONE.DAT", 0, got));
    EXPECT_THROW(dir.write_record("COMBAT.DAT", -1, record), FatalFileError);

    bool changed = dir.update_record("COMBAT.DAT", 3, 4, [](std::vector<std::uint8_t>& r, bool existed) {
        EXPECT_TRUE(existed);
        r[0] = 9;
        return true;
    });
    EXPECT_TRUE(changed);
    ASSERT_TRUE(dir.read_record("COMBAT.DAT", 3, got));
    EXPECT_EQ(got[0], 9);
}

// Parts of each record: what is read is those bytes only, and a changed record gets only those
// bytes back, whatever the parts' places (one in the middle, a record's last and the next one's
// first close together, a part as long as the record) and with a torn record at the end.
TEST(GameDir, RecordPartsReadAndWriteOnlyTheirBytes) {
    struct Case {
        const char* what;
        std::vector<GameDir::RecordPart> parts;
        std::size_t size = 10;  // of a record
    };
    const std::vector<Case> cases = {
        {"one part in the middle", {{3, 2}}},
        {"a record's first and last bytes", {{0, 1}, {9, 1}}},
        {"the whole record", {{0, 10}}},
        {"parts that do not fit fall back to whole records", {{5, 6}}},
        {"parts of records long enough to be read each alone", {{3, 2}, {9000, 4}}, 20000},
        {"a long record's first bytes and some far into it", {{0, 4}, {12000, 4}}, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t kSize = c.size;
        TempDir t;
        std::string file;
        for (int r = 0; r < 3; ++r)
            for (std::size_t i = 0; i < kSize; ++i) file += static_cast<char>('a' + r * kSize + i);
        file += "torn";
        t.write("RECS.DAT", file);
        GameDir dir(t.path());
        const bool fits = c.parts.back().offset + c.parts.back().length <= kSize;
        auto in_parts = [&](std::size_t i) {
            if (!fits) return true;
            for (const auto& p : c.parts)
                if (i >= p.offset && i < p.offset + p.length) return true;
            return false;
        };
        std::vector<std::int64_t> seen;
        dir.read_record_parts("recs.dat", kSize, c.parts, [&](std::int64_t n, std::span<const std::uint8_t> bytes) {
            seen.push_back(n);
            for (std::size_t i = 0; i < kSize; ++i) {
                const char want = in_parts(i) ? file[static_cast<std::size_t>(n) * kSize + i] : '\0';
                EXPECT_EQ(static_cast<char>(bytes[i]), want) << "record " << n << " byte " << i;
            }
        });
        EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2}));
        // Every byte of record 1 is changed; only its parts may reach the file.
        dir.update_record_parts("RECS.DAT", kSize, c.parts, [&](std::int64_t n, std::vector<std::uint8_t>& bytes) {
            if (n != 1) return false;
            for (auto& b : bytes) b = '#';
            return true;
        });
        std::string expected = file;
        for (std::size_t i = 0; i < kSize; ++i)
            if (in_parts(i)) expected[kSize + i] = '#';
        EXPECT_EQ(t.read("RECS.DAT"), expected);
    }
}

// A record reported changed is written only where its bytes came out different: one whose parts
// are as they were leaves the file untouched (its time of change included), one changed byte is
// written on its own.
TEST(GameDir, RecordPartsWriteOnlyWhatChanged) {
    constexpr std::size_t kSize = 10;
    const std::vector<GameDir::RecordPart> parts = {{1, 4}, {6, 3}};
    const std::string file = "abcdefghijklmnopqrst";
    const struct {
        const char* what;
        std::size_t at;  // the byte changed in record 1, or kSize for none
        bool touched;
    } cases[] = {
        {"nothing different", kSize, false},
        {"one byte of the second part", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        t.write("RECS.DAT", file);
        const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
        std::filesystem::last_write_time(t.file("RECS.DAT"), long_ago);
        GameDir dir(t.path());
        dir.update_record_parts("RECS.DAT", kSize, parts, [&](std::int64_t n, std::vector<std::uint8_t>& bytes) {
            if (n != 1) return false;
            if (c.at < kSize) bytes[c.at] = '#';
            return true;
        });
        std::string expected = file;
        if (c.at < kSize) expected[kSize + c.at] = '#';
        EXPECT_EQ(t.read("RECS.DAT"), expected);
        EXPECT_EQ(std::filesystem::last_write_time(t.file("RECS.DAT")) != long_ago, c.touched);
    }
}

TEST(GameDir, GuardLocksExcludeOtherProcesses) {
    TempDir t;
    GameDir dir(t.path());
    dir.guard(Guard::DayRollover);  // makes the lock file, so there is a file to watch
    const std::string path = *dir.find("VORTHLN.LCK");
    if (!lock_awaited(path)) GTEST_SKIP() << "this system does not list waiting locks";
    const struct {
        const char* what;
        Guard held, wanted;
        bool waits;
    } cases[] = {
        {"a second rollover waits for the first", Guard::DayRollover, Guard::DayRollover, true},
        {"a second creation waits for the first", Guard::RealmCreation, Guard::RealmCreation, true},
        {"a creation goes on beside a rollover", Guard::DayRollover, Guard::RealmCreation, false},
        {"and a rollover beside a creation", Guard::RealmCreation, Guard::DayRollover, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Contention seen = contend_while_held(
            path,
            [&](const std::function<void()>& then) {
                GuardLock held = dir.guard(c.held);
                then();
            },
            [&] { GuardLock mine = dir.guard(c.wanted); });
        EXPECT_EQ(seen, c.waits ? Contention::Waited : Contention::Finished);
    }
}

}  // namespace
}  // namespace vorth::test
