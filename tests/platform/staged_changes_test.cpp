// A change set does what its operations would have done on the disk, shows none of it to anyone
// else before the commit, and is whole however its committer is cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/change_journal.h"
#include "platform/file_error.h"
#include "platform/game_dir.h"
#include "platform/staged_changes.h"
#include "support/kill_point.h"
#include "support/lock_watch.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, std::string>;

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The game's files, leaving out the scratch files a change set works in meanwhile.
Files game_files(const std::string& dir) {
    Files files = files_in(dir);
    std::erase_if(files, [](const auto& file) { return file.first.rfind("VTMP", 0) == 0; });
    return files;
}
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

constexpr std::size_t kRecord = 8;

// A directory of the kinds of file the game keeps: records (one of them torn at the end), text in
// both cases of name, and per-realm files.
void lay_out(const TempDir& dir) {
    dir.write("PLAYER.DAT", "realm 0." "realm 1." "realm 2.");
    dir.write("COMBAT.DAT", "siege 0." "sieg");
    dir.write("news1.dat", "today\r\n");
    dir.write("NEWS2.DAT", "yesterday\r\n");
    dir.write("NEWS7.DAT", "long ago\r\n");
    dir.write("SHOP.DAT", "prices");
    dir.write("PLYRNEWS.3", "for realm 3\r\n");
    dir.write("MAIL4.DAT", "to realm 3\r\n");
    dir.write("MAIL5.DAT", "to realm 4\r\n");
}

// Every kind of operation, the results of the reads among them written down as they come.
void work(const GameDir& d, std::vector<std::string>& seen) {
    seen.push_back(d.exists("NEWS1.DAT") ? "news1 there" : "no news1");
    seen.push_back(text_of(*d.read_bytes("NEWS1.DAT")));
    d.update_record("PLAYER.DAT", 1, kRecord, [](Bytes& r, bool existed) {
        r[7] = '!';
        return existed;
    });
    d.update_record("PLAYER.DAT", 5, kRecord, [](Bytes& r, bool existed) {
        r = bytes_of(existed ? "existed." : "realm 5.");
        return true;
    }, bytes_of("-free-- "));
    d.write_record("COMBAT.DAT", 3, bytes_of("siege 3."), bytes_of("no siege"));
    seen.push_back(std::to_string(d.record_count("player.dat", kRecord)) + " " +
                   std::to_string(d.record_count("COMBAT.DAT", kRecord)));
    d.update_all_records("PLAYER.DAT", kRecord, [](std::int64_t n, Bytes& r) {
        if (n % 2 == 1) return false;
        r[0] = 'R';
        return true;
    });
    std::string all;
    d.read_all_records("PLAYER.DAT", kRecord, [&](std::int64_t, std::span<const std::uint8_t> r) {
        all.append(r.begin(), r.end());
    });
    seen.push_back(all);
    Bytes siege(kRecord);
    seen.push_back(d.read_record("COMBAT.DAT", 1, siege) ? text_of(siege) : "no record 1");
    seen.push_back(d.read_record("COMBAT.DAT", 4, siege) ? text_of(siege) : "no record 4");
    d.remove("NEWS7.DAT");
    d.rename("NEWS2.DAT", "NEWS3.DAT");
    d.rename("NEWS1.DAT", "NEWS2.DAT");
    d.write_lines("NEWS1.DAT", {"new day"});
    d.append_lines("NEWS1.DAT", {"", "first item"});
    d.append_lines("NEWS2.DAT", {"late item"});
    seen.push_back(d.remove("PLYRNEWS.3") ? "removed" : "not there");
    seen.push_back(d.remove("plyrnews.3") ? "removed" : "not there");
    seen.push_back(std::to_string(d.remove_matching("MAIL*.DAT")));
    auto news = d.list_matching("NEWS*.DAT");
    std::sort(news.begin(), news.end());
    for (const auto& n : news) seen.push_back(n + ": " + text_of(*d.read_bytes(n)));
    d.write_bytes("SHOP.DAT", bytes_of("prices"));
    d.update_record("NEW.DAT", 0, kRecord, [](Bytes&, bool) { return false; });
    seen.push_back(d.exists("new.dat") ? "new.dat made" : "no new.dat");
    seen.push_back(d.find("news2.dat").has_value() ? "news2 found" : "news2 lost");
    try {
        d.rename("NEWS7.DAT", "NEWS8.DAT");
        seen.push_back("renamed what was not there");
    } catch (const FatalFileError&) {
        seen.push_back("refused to rename what was not there");
    }
}

TEST(StagedChanges, DoWhatTheOperationsDoOnTheDiskButOnlyAtTheCommit) {
    TempDir direct_dir, staged_dir;
    lay_out(direct_dir);
    lay_out(staged_dir);
    const Files before = game_files(staged_dir.path());

    std::vector<std::string> direct_seen, staged_seen;
    work(GameDir(direct_dir.path()), direct_seen);
    GameDir staged(staged_dir.path());
    {
        StagedChanges changes(staged);
        work(staged, staged_seen);
        EXPECT_EQ(game_files(staged_dir.path()), before) << "changes reached the disk before the commit";
        changes.commit();
    }
    EXPECT_EQ(staged_seen, direct_seen);
    EXPECT_EQ(files_in(staged_dir.path()), files_in(direct_dir.path()));
    EXPECT_EQ(staged_dir.read("COMBAT.DAT"), "siege 0.no siegeno siegesiege 3.");  // the torn record filled

    // A change set dropped without its commit leaves nothing.
    {
        StagedChanges changes(staged);
        std::vector<std::string> ignored;
        work(staged, ignored);
    }
    EXPECT_EQ(files_in(staged_dir.path()), files_in(direct_dir.path()));
    // And the directory works on the disk again.
    staged.write_bytes("SHOP.DAT", bytes_of("dearer"));
    EXPECT_EQ(staged_dir.read("SHOP.DAT"), "dearer");
}

// Record files far larger than the window a change set reads them through, so that records
// straddle its edges, records are larger than it and the window moves back as well as on; each
// change is read back by a later one wherever the window then stands. Reads are noted as digests,
// so that a failure shows which one differs without pages of bytes.
constexpr std::size_t kSmall = 1000, kLarge = 70000;

std::string pattern(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xff);
    return s;
}

void lay_out_large(const TempDir& dir) {
    dir.write("PLAYER.DAT", pattern(300 * kSmall + 37, 1));  // its last record torn
    dir.write("COMBAT.DAT", pattern(3 * kLarge, 2));
    dir.write("ARMY.DAT", pattern(300 * kSmall, 5));
}

void flip(Bytes& r, std::size_t at) { r[at] = static_cast<std::uint8_t>(r[at] ^ 0x5a); }

void work_across_the_window(const GameDir& d, std::vector<std::string>& seen) {
    auto note = [&](std::span<const std::uint8_t> bytes) {
        seen.push_back(std::to_string(std::hash<std::string>{}(std::string(bytes.begin(), bytes.end()))));
    };
    Bytes r(kSmall);
    seen.push_back(d.read_record("PLAYER.DAT", 0, r) ? "read" : "no record 0");
    // Record 65 lies across the edge of a window that begins at the file's start: both its ends,
    // then its middle, joined with them into one run of the bytes between.
    d.update_record("PLAYER.DAT", 65, kSmall, [](Bytes& rec, bool) {
        flip(rec, 0);
        flip(rec, kSmall - 1);
        return true;
    });
    d.update_record("PLAYER.DAT", 65, kSmall, [&](Bytes& rec, bool) {
        note(rec);
        flip(rec, kSmall / 2);
        return true;
    });
    for (int k : {64, 0, 66, 65}) {
        seen.push_back(d.read_record("PLAYER.DAT", k, r) ? "read" : "no record");
        note(r);
    }
    // From the last whole record back to the first.
    for (int k = 299; k >= 0; k -= 23) {
        d.update_record("PLAYER.DAT", k, kSmall, [&](Bytes& rec, bool) {
            note(rec);
            flip(rec, static_cast<std::size_t>(k) * 7 % kSmall);
            return true;
        });
    }
    // Odd records' first bytes, next to the last byte of the record before, and the changes of the
    // pass before made again: record 65's first byte and those changes go back to what was on the
    // disk.
    d.update_all_records("PLAYER.DAT", kSmall, [](std::int64_t n, Bytes& rec) {
        if (n % 23 == 0) flip(rec, static_cast<std::size_t>(n) * 7 % kSmall);
        if (n % 2 == 1) flip(rec, 0);
        return n % 23 == 0 || n % 2 == 1;
    });
    // Past the torn end: the torn record and the gap filled.
    d.write_record("PLAYER.DAT", 302, bytes_of(pattern(kSmall, 3)), bytes_of(pattern(kSmall, 4)));
    seen.push_back(std::to_string(d.record_count("PLAYER.DAT", kSmall)));
    d.read_all_records("PLAYER.DAT", kSmall, [&](std::int64_t, std::span<const std::uint8_t> rec) { note(rec); });
    // Records larger than the window.
    Bytes big(kLarge);
    d.update_record("COMBAT.DAT", 1, kLarge, [](Bytes& rec, bool) {
        flip(rec, 10);
        flip(rec, kLarge - 10);
        return true;
    });
    seen.push_back(d.read_record("COMBAT.DAT", 1, big) ? "read" : "no record 1");
    note(big);
    d.update_all_records("COMBAT.DAT", kLarge, [](std::int64_t n, Bytes& rec) {
        flip(rec, kLarge / 2);
        return n != 1;
    });
    // Read whole at last, as no record operation reads it, and then written record by record again.
    note(*d.read_bytes("PLAYER.DAT"));
    d.update_record("PLAYER.DAT", 1, kSmall, [](Bytes& rec, bool) {
        flip(rec, 3);
        return true;
    });
    seen.push_back(d.read_record("PLAYER.DAT", 1, r) ? "read" : "no record 1");
    note(r);
    d.read_all_records("COMBAT.DAT", kLarge, [&](std::int64_t, std::span<const std::uint8_t> rec) { note(rec); });
    // Changed otherwise than record by record after its record writes, which must then land first.
    for (int k : {250, 3}) {
        d.update_record("ARMY.DAT", k, kSmall, [](Bytes& rec, bool) {
            flip(rec, 9);
            return true;
        });
    }
    d.append_lines("ARMY.DAT", {"tail"});
    d.append_lines("PLAYER.DAT", {"tail"});
    d.update_record("PLAYER.DAT", 2, kSmall, [](Bytes& rec, bool) {
        flip(rec, 5);
        return true;
    });
    d.rename("COMBAT.DAT", "COMBAT.OLD");
}

TEST(StagedChanges, RecordFilesLargerThanTheWindowTheyAreReadThroughComeOutAsOnTheDisk) {
    TempDir direct_dir, staged_dir;
    lay_out_large(direct_dir);
    lay_out_large(staged_dir);
    const Files before = files_in(staged_dir.path());
    std::vector<std::string> direct_seen, staged_seen;
    work_across_the_window(GameDir(direct_dir.path()), direct_seen);
    GameDir staged(staged_dir.path());
    {
        StagedChanges changes(staged);
        work_across_the_window(staged, staged_seen);
        EXPECT_TRUE(game_files(staged_dir.path()) == before) << "changes reached the disk before the commit";
        changes.commit();
    }
    EXPECT_EQ(staged_seen, direct_seen);
    EXPECT_TRUE(files_in(staged_dir.path()) == files_in(direct_dir.path()));
    EXPECT_EQ(staged_dir.read("PLAYER.DAT").size(), 303 * kSmall + 6);
}

// A journal as a killed committer leaves it: its record write, rename and replacement not yet done.
std::vector<JournalStep> leftover_steps() {
    return {
        {JournalStep::Kind::WriteAt, "PLAYER.DAT", {}, kRecord, bytes_of("REALM 1.")},
        {JournalStep::Kind::Rename, "NEWS1.DAT", "NEWS2.DAT", 0, {}},
        {JournalStep::Kind::Replace, "NEWS1.DAT", {}, 0, bytes_of("new day\r\n")},
        {JournalStep::Kind::Append, "NEWS2.DAT", {}, 0, bytes_of("late\r\n")},
        {JournalStep::Kind::Replace, "TIME.DAT", {}, 0, bytes_of("Tuesday")},
    };
}

void lay_out_with_leftover(const std::string& dir, const Bytes& journal) {
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    };
    write("PLAYER.DAT", "realm 0." "realm 1.");
    write("NEWS1.DAT", "today\r\n");
    write("TIME.DAT", "Monday");
    write(kJournalFile, text_of(journal));
}

TEST(StagedChanges, ALeftOverJournalIsFinishedBeforeAnyOperation) {
    struct Operation {
        const char* what;
        std::function<void(const GameDir&)> run;
    } operations[] = {
        {"reading a record", [](const GameDir& d) { Bytes r(kRecord); d.read_record("PLAYER.DAT", 0, r); }},
        {"writing a record", [](const GameDir& d) { d.write_record("PLAYER.DAT", 0, bytes_of("realm 0.")); }},
        {"changing a record", [](const GameDir& d) { d.update_record("PLAYER.DAT", 0, kRecord, [](Bytes&, bool) { return false; }); }},
        {"reading all records", [](const GameDir& d) { d.read_all_records("PLAYER.DAT", kRecord, [](auto, auto) {}); }},
        {"counting records", [](const GameDir& d) { d.record_count("PLAYER.DAT", kRecord); }},
        {"reading a file", [](const GameDir& d) { d.read_bytes("TIME.DAT"); }},
        {"looking for a file", [](const GameDir& d) { d.exists("NEWS3.DAT"); }},
        {"listing files", [](const GameDir& d) { d.list_matching("*.DAT"); }},
        {"appending", [](const GameDir& d) { d.append_lines("CRIER.DAT", {"hear ye"}); }},
        {"starting a change set", [](const GameDir& d) { StagedChanges nothing(d); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.what);
        TempDir dir;
        lay_out_with_leftover(dir.path(), encode_journal(leftover_steps()));
        op.run(GameDir(dir.path()));
        EXPECT_FALSE(dir.exists(kJournalFile));
        EXPECT_EQ(dir.read("PLAYER.DAT"), "realm 0.REALM 1.");
        EXPECT_EQ(dir.read("NEWS2.DAT"), "today\r\nlate\r\n");
        EXPECT_EQ(dir.read("NEWS1.DAT"), "new day\r\n");
        EXPECT_EQ(dir.read("TIME.DAT"), "Tuesday");
    }
}

// A visit looks for a journal when it first reaches the directory; one a node killed later leaves
// is finished wherever the visit next takes a lock, before it reads on.
TEST(StagedChanges, AJournalLeftDuringAVisitIsFinishedWhereTheVisitNextTakesALock) {
    struct Operation {
        const char* what;
        std::function<void(const GameDir&)> run;
    } operations[] = {
        {"taking the rollover's guard", [](const GameDir& d) { d.guard(Guard::DayRollover); }},
        {"trying the guard of a mailbox", [](const GameDir& d) { d.try_guard(Guard::MailboxReading, 3); }},
        {"holding the game shared", [](const GameDir& d) { d.shared_guard(Guard::InGame); }},
        {"reading a record", [](const GameDir& d) { Bytes r(kRecord); d.read_record("PLAYER.DAT", 0, r); }},
        {"changing a record", [](const GameDir& d) { d.update_record("PLAYER.DAT", 0, kRecord, [](Bytes&, bool) { return false; }); }},
        {"changing every record", [](const GameDir& d) { d.update_all_records("PLAYER.DAT", kRecord, [](auto, auto&) { return false; }); }},
        {"starting a change set", [](const GameDir& d) { StagedChanges nothing(d); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.what);
        TempDir dir;
        dir.write("TIME.DAT", "Monday");
        const GameDir d(dir.path());
        ASSERT_EQ(text_of(*d.read_bytes("TIME.DAT")), "Monday");
        lay_out_with_leftover(dir.path(), encode_journal(leftover_steps()));
        op.run(d);
        EXPECT_FALSE(dir.exists(kJournalFile));
        EXPECT_EQ(dir.read("PLAYER.DAT"), "realm 0.REALM 1.");
        EXPECT_EQ(dir.read("TIME.DAT"), "Tuesday");
    }
}

TEST(StagedChanges, AJournalThatCannotBeReadIsSetAsideAndNotCarriedOut) {
    Bytes whole = encode_journal(leftover_steps());
    struct Damage {
        const char* what;
        Bytes journal;
    } damages[] = {
        {"one byte of a step changed", [&] { Bytes b = whole; b[40] ^= 1; return b; }()},
        {"one byte of the last step's data changed", [&] { Bytes b = whole; b[b.size() - 8 * 5 - 2] ^= 1; return b; }()},
        {"cut short", Bytes(whole.begin(), whole.end() - 5)},
        {"only a header", Bytes(whole.begin(), whole.begin() + 20)},
        {"empty", {}},
        {"another file altogether", bytes_of("`8News for `0Monday\r\n")},
        {"a name leading out of the directory", encode_journal({{JournalStep::Kind::Replace, "../ESCAPED", {}, 0, bytes_of("x")}})},
        {"a step count beyond the file", [&] { Bytes b = whole; b[14] = 0x7f; return b; }()},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        TempDir outer;  // so that nothing outside this test's own directory could be reached
        std::filesystem::create_directory(outer.file("game"));
        TempDir& dir = outer;
        const std::string game = outer.file("game");
        lay_out_with_leftover(game, damage.journal);
        const Files before = files_in(game);
        GameDir d(game);
        EXPECT_EQ(text_of(*d.read_bytes("TIME.DAT")), "Monday");
        Files after = files_in(game);
        EXPECT_FALSE(std::filesystem::exists(game + "/" + kJournalFile));
        EXPECT_EQ(after[kDamagedJournalFile], text_of(damage.journal));
        after.erase(kDamagedJournalFile);
        Files expected = before;
        expected.erase(kJournalFile);
        EXPECT_EQ(after, expected);
        EXPECT_FALSE(dir.exists("ESCAPED"));
    }
}

TEST(StagedChanges, KilledAnywhereInTheCommitItIsWholeOrNotMadeForEveryoneElse) {
    TempDir original;
    lay_out(original);
    TempDir finished;
    lay_out(finished);
    {
        GameDir d(finished.path());
        StagedChanges changes(d);
        std::vector<std::string> ignored;
        work(d, ignored);
        changes.commit();
    }
    const Files before = files_in(original.path());
    const Files after = files_in(finished.path());

    auto commit_in = [](const std::string& path) {
        return [path] {
            GameDir d(path);
            StagedChanges changes(d);
            std::vector<std::string> ignored;
            work(d, ignored);
            changes.commit();
        };
    };
    TempDir probe;
    lay_out(probe);
    const long points = kill_points_of(commit_in(probe.path()));
    ASSERT_GT(points, 20);
    int old_state = 0, new_state = 0;
    for (long n = 1; n <= points; ++n) {
        SCOPED_TRACE("killed at point " + std::to_string(n) + " of " + std::to_string(points));
        TempDir trial;
        lay_out(trial);
        ASSERT_TRUE(killed_at_point(n, commit_in(trial.path())));
        GameDir next_node(trial.path());
        next_node.remove_orphaned_scratch();
        Files raw = files_in(trial.path());
        if (!raw.count(kJournalFile)) {
            EXPECT_TRUE(raw == before || raw == after) << "half made, with no journal to finish it";
        }
        next_node.exists("TIME.DAT");  // any operation at all
        const Files seen = files_in(trial.path());
        if (seen == before) ++old_state;
        else if (seen == after) ++new_state;
        else ADD_FAILURE() << "neither the files as they were nor as the change set made them";
    }
    EXPECT_GT(old_state, 0);
    EXPECT_GT(new_state, 0);
    EXPECT_FALSE(killed_at_point(points + 1, commit_in(probe.path())));
}

TEST(StagedChanges, ReachingItsRecordFilesPastItIsRefusedInsteadOfWaitingForEver) {
    TempDir dir;
    dir.write("PLAYER.DAT", "realm 0.");
    GameDir d(dir.path());
    StagedChanges changes(d);
    Bytes r(kRecord);
    ASSERT_TRUE(d.read_record("PLAYER.DAT", 0, r));  // locked from here on
    const GameDir copy = d;
    EXPECT_THROW(copy.read_record("PLAYER.DAT", 0, r), std::logic_error);
    EXPECT_THROW(copy.update_all_records("PLAYER.DAT", kRecord, [](auto, auto&) { return false; }), std::logic_error);
    EXPECT_THROW(StagedChanges inner(copy), std::logic_error);
    changes.commit();
    EXPECT_TRUE(copy.read_record("PLAYER.DAT", 0, r));  // its own self again once the change set is made
}

TEST(StagedChanges, ANodeChangingARecordMeanwhileWaitsForTheCommitAndKeepsItsChange) {
    TempDir dir;
    dir.write("PLAYER.DAT", "realm 0." "realm 1.");
    GameDir d(dir.path());
    const Contention seen = contend_while_held(
        dir.file("PLAYER.DAT"),
        [&](const std::function<void()>& while_held) {
            StagedChanges changes(d);
            d.update_record("PLAYER.DAT", 1, kRecord, [](Bytes& r, bool) {
                r[0] = 'R';
                return true;
            });
            while_held();
            changes.commit();
        },
        [&] {
            GameDir(dir.path()).update_record("PLAYER.DAT", 1, kRecord, [](Bytes& r, bool) {
                r[7] = '!';
                return true;
            });
        });
    if (seen == Contention::Unknown) GTEST_SKIP() << "the system does not list waiting locks";
    EXPECT_EQ(seen, Contention::Waited) << "the other node changed the record under the change set";
    EXPECT_EQ(dir.read("PLAYER.DAT"), "realm 0." "Realm 1!");
}

}  // namespace
}  // namespace vorth::test
