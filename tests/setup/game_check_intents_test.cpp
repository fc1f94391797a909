// vorthset check and repair over the directory of writes a killed node left unfinished: each one
// is reported on one line naming its file and record, the repair carries out a whole one and drops
// a broken one as the game would, and anything else found there is reported without being
// followed or printed raw, then taken away; a check after the repair finds nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "core/expedition_records.h"
#include "core/game_settings.h"
#include "core/player_record.h"
#include "core/siege_store.h"
#include "platform/clock.h"
#include "platform/game_dir.h"
#include "platform/record_write.h"
#include "setup/game_check.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Plants one leftover at a time in a small, sound game directory and tests what check_game and
// repair_game report and do about it. Game builds the data files in a temporary directory and
// forges intents against the real identity of PLAYER.DAT, and the table pairs each way of planting
// with the line expected and realm 2's name afterwards. Every state takes the same path: a check
// without findings, the plant, a check that must change nothing, the repair, and a last check.
// Both functions run inside the test process, so their findings are compared directly through
// report.
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

PlayerRecord realm(const char* god) {
    PlayerRecord r;
    r.user_name = std::string(god) + " Player";
    r.god_name = god;
    r.deity = 2;
    r.land = 25;
    r.people = 5;
    return r;
}

class Game : public TempDir {
public:
    Game() {
        // Zeus is realm 1 and Hera realm 2, so Hera's record starts at offset kPlayerRecordSize.
        // The files have to be sound, because the test demands an empty report before it plants
        // anything.
        write("PLAYER.DAT", text_of(player_record_layout().encode(realm("Zeus"))) +
                                text_of(player_record_layout().encode(realm("Hera"))));
        write("COMBAT.DAT", text_of(siege_record_layout().encode(free_siege())));
        write("GAME.DAT", text_of(game_settings_layout().encode(GameSettings{})));
        write("CRIER.DAT", "`9Hear ye!\r\n`8An old saying\r\nZeus\r\n`9Hail to all!\r\n");
        write("NOTES.TXT", "the sysop's own notes");
        // The plants need this directory to exist, and while it is empty it must not bring a
        // finding of its own.
        fs::create_directory(file(kIntentDirectory));
    }
    // Identifies the file by device and inode instead of by name, which lets an intent tell the
    // file it was made for from another one that now bears the same name.
    RecordFileId id_of(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(::stat(file(name).c_str(), &st), 0);
        return RecordFileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }
    // The intent a writer of realm 2 renamed Hermes leaves, for PLAYER.DAT as it is or as it was.
    std::string renaming_intent(std::uint64_t inode_offset = 0) const {
        const Bytes hermes = player_record_layout().encode(realm("Hermes"));
        // The run covers the whole second record: it starts one record in, just past Zeus, and is
        // as long as the encoded Hermes.
        const RecordRun run{static_cast<off_t>(kPlayerRecordSize), hermes};
        RecordFileId file = id_of("PLAYER.DAT");
        // An offset of 1 names an inode other than that of the PLAYER.DAT on disk, which is how an
        // intent looks once its file has been replaced. With 0 the intent fits the present file.
        file.inode += inode_offset;
        return text_of(encode_record_intent(file, std::span(&run, 1)));
    }
    std::string entry(const std::string& name) const { return file(std::string(kIntentDirectory) + "/" + name); }
    // Decodes everything past the first record, so it relies on the file holding two records. It
    // gives Hera until an intent is carried out and Hermes from then on.
    std::string second_god() const {
        const std::string records = read("PLAYER.DAT");
        return player_record_layout().decode(Bytes(records.begin() + kPlayerRecordSize, records.end())).god_name;
    }
};

std::vector<std::string> report(const std::vector<CheckFinding>& findings) {
    std::vector<std::string> lines;
    for (const auto& f : findings)
        for (const auto& line : finding_lines(f)) lines.push_back(line);
    return lines;
}

TEST(GameCheckIntents, EachEntryIsReportedOnOneLineAndSettledByTheRepairAsTheGameWould) {
    // Entry names count from 0, as do sieges in the report, but realms are reported from 1:
    // PLAYER.DAT.1 is realm 2, COMBAT.DAT.0 is siege record 0. The noise case shows that the
    // record is still named when the content says nothing. PLAYER.DAT.01 holds a whole write and
    // is dropped all the same, because its name is not spelled as a writer would.
    const struct {
        const char* what;
        std::function<void(const Game&)> plant;
        std::string line;        // the check's report
        const char* after;       // realm 2's deity name once repaired
        const char* left = "";  // the entry that has to be gone after the repair
    } states[] = {
        {"a whole write", [](const Game& g) { g.write(std::string(kIntentDirectory) + "/PLAYER.DAT.1", g.renaming_intent()); },
         "PLAYER.DAT: realm 2: a killed node's write, whole (repair completes it)", "Hermes", "PLAYER.DAT.1"},
        {"a write cut short",
         [](const Game& g) {
             // Losing the last byte alone must be enough to make the write count as broken.
             const std::string intent = g.renaming_intent();
             g.write(std::string(kIntentDirectory) + "/PLAYER.DAT.1", intent.substr(0, intent.size() - 1));
         },
         "PLAYER.DAT: realm 2: a killed node's write, broken (repair drops it)", "Hera", "PLAYER.DAT.1"},
        {"a write left for a PLAYER.DAT since replaced",
         [](const Game& g) { g.write(std::string(kIntentDirectory) + "/PLAYER.DAT.1", g.renaming_intent(1)); },
         "PLAYER.DAT: realm 2: a killed node's write, broken (repair drops it)", "Hera", "PLAYER.DAT.1"},
        {"a write for a siege that is noise",
         [](const Game& g) { g.write(std::string(kIntentDirectory) + "/COMBAT.DAT.0", "VWJ1 and nothing after"); },
         "COMBAT.DAT: siege record 0: a killed node's write, broken (repair drops it)", "Hera", "COMBAT.DAT.0"},
        {"a write left for a file that is gone",
         [](const Game& g) { g.write(std::string(kIntentDirectory) + "/SHOP.DAT.0", "VWJ1"); },
         "VORTHLN.WJ: SHOP.DAT.0: left for SHOP.DAT, which is gone (repair removes it)", "Hera",
         "SHOP.DAT.0"},
        {"a whole write under a name no writer spells so",
         [](const Game& g) { g.write(std::string(kIntentDirectory) + "/PLAYER.DAT.01", g.renaming_intent()); },
         "VORTHLN.WJ: PLAYER.DAT.01: not a write the game left (repair removes it)", "Hera", "PLAYER.DAT.01"},
        {"a directory", [](const Game& g) { fs::create_directories(g.entry("PLAYER.DAT.1") + "/inside"); },
         "VORTHLN.WJ: PLAYER.DAT.1: a directory, not the game's (repair removes it)", "Hera",
         "PLAYER.DAT.1"},
        {"a link to the sysop's notes", [](const Game& g) { fs::create_symlink("../NOTES.TXT", g.entry("PLAYER.DAT.1")); },
         "VORTHLN.WJ: PLAYER.DAT.1: a link, not the game's (repair removes it)", "Hera", "PLAYER.DAT.1"},
        {"a pipe", [](const Game& g) { ASSERT_EQ(::mkfifo(g.entry("COMBAT.DAT.0").c_str(), 0644), 0); },
         "VORTHLN.WJ: COMBAT.DAT.0: a pipe or device, not the game's (repair removes it)", "Hera",
         "COMBAT.DAT.0"},
        {"a name with a terminal's control bytes",
         [](const Game& g) { g.write(std::string(kIntentDirectory) + "/P\x1b[2J\x9b", "junk"); },
         "VORTHLN.WJ: \"P\\x1B[2J\\x9B\": not a write the game left (repair removes it)", "Hera", "P\x1b[2J\x9b"},
        {"the directory itself a link",
         [](const Game& g) {
             // The real directory has to go first so that the link can take its name. The link
             // leads to the game directory itself, so a check that followed it would take the
             // game's own files for leftovers.
             fs::remove(g.file(kIntentDirectory));
             fs::create_directory_symlink(".", g.file(kIntentDirectory));
         },
         "VORTHLN.WJ: is a link, not a directory (repair removes it)", "Hera"},
    };
    const FixedClock clock(CalendarDate{2026, 12, 23, 3, 10, 0, 0}, 1'798'020'000);
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        // A new directory for each state keeps one plant from reaching the next.
        const Game game;
        const GameDir dir(game.path());
        ASSERT_EQ(report(check_game(dir, clock)), std::vector<std::string>{});
        s.plant(game);
        // Comparing whole lists also fails on a second finding or on a line broken in two.
        EXPECT_EQ(report(check_game(dir, clock)), std::vector<std::string>{s.line});
        EXPECT_EQ(game.second_god(), "Hera") << "changed by the check";

        const RepairResult repair = repair_game(dir, clock);
        EXPECT_EQ(report(repair.fixed), std::vector<std::string>{s.line});
        EXPECT_EQ(game.second_god(), s.after);
        // symlink_status looks at the entry itself, so a link left behind would be noticed
        // whatever it points to. The state without an entry name skips this.
        if (*s.left) {
            EXPECT_EQ(fs::symlink_status(game.entry(s.left)).type(), fs::file_type::not_found) << "left behind";
        }
        // The link must be removed without touching the file it points to.
        EXPECT_EQ(game.read("NOTES.TXT"), "the sysop's own notes");
        EXPECT_TRUE(fs::exists(game.file("NOTES.TXT")));
        EXPECT_EQ(report(check_game(dir, clock)), std::vector<std::string>{}) << "found again after the repair";
    }
}

}  // namespace
}  // namespace vorth::test
