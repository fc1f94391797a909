// vorthset check and repair over every game file besides the realm and siege records: a sound game
// reads cleanly, and each fault planted in it is reported, repaired the way the game reads it,
// backed up first, and gone from the next check.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "core/calendar.h"
#include "core/expedition_records.h"
#include "core/game_day.h"
#include "core/game_settings.h"
#include "core/mailbox_format.h"
#include "core/player_record.h"
#include "platform/game_dir.h"
#include "relations/market_record.h"
#include "setup/check_report.h"
#include "setup/setup_commands.h"
#include "support/temp_dir.h"

namespace vorth::test {
namespace {

// A Wednesday: a repaired calendar names the Tuesday before it.
const CalendarDate kToday{2026, 12, 23, 3, 10, 0, 0};

// Tests compare out when the exact wording matters and search report when they look for one
// finding, because a long finding may be broken over several printed lines and a plain search in
// out would then miss it.
struct ToolRun {
    int code;
    std::string out;     // as printed
    std::string report;  // one line per finding
};

// Keeps the length and any zero bytes, so an encoded record can be written to a file or compared
// with one byte for byte.
template <class Bytes> std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Builds a living realm whose three names all derive from god, so realms with different gods also
// get different message headers even when deity is the same. The Kronos mail case relies on this.
PlayerRecord realm(const char* god, int deity) {
    PlayerRecord r;
    r.user_name = std::string(god) + " Player";
    r.god_name = god;
    r.realm_name = std::string(god) + "land";
    r.deity = static_cast<std::int16_t>(deity);
    r.land = 25;
    r.people = 5;
    r.gold = 250;
    r.food = 100;
    return r;
}

// Turns file text back into the byte vector that the record layouts decode; the reverse of
// text_of.
std::vector<std::uint8_t> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The last line gets its CR LF too, so a block appended later starts on a line of its own and the
// line numbers in the expected findings can be counted by adding up block lengths.
std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// A message as the game writes it, from realm `sender`.
std::vector<std::string> message(const std::string& sender, const std::string& header,
                                 const std::vector<std::string>& body) {
    // The head is four lines and the end mark one, so a message takes five lines more than its
    // body, and its first body line is the fifth. The sender is a record index counted from 0: "0"
    // is Zeus, whom the findings call realm 1.
    std::vector<std::string> lines{"START>", sender, header, message_separator()};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.emplace_back("<END");
    return lines;
}

// Two realms, Zeus (1) and Hera (2), and every file of a game in play, all sound.
class Game : public TempDir {
public:
    // File names number realms in two ways: MAIL2.DAT is the mailbox of realm 2, counted from 1,
    // while PLYRNEWS.1 also belongs to realm 2, counted from 0. No COMBAT.DAT is written, so a
    // test that needs a siege must write one itself. The file lengths matter to the tests:
    // NEWS1.DAT has 4 lines, PLYRNEWS.1 has 2 and CRIER.DAT has 4, which is where the line numbers
    // of appended faults come from.
    Game() {
        write_realms(zeus, hera);
        write("GAME.DAT", text_of(game_settings_layout().encode(GameSettings{})));
        write("TIME.DAT", text_of(day_record_layout().encode(DayRecord{"Tuesday", 12, "March 5, 1996"})));
        write("SHOP.DAT", text_of(market_record_layout().encode(initial_market())));
        write("MAIL2.DAT", crlf_lines(sound_mail()));
        write("NEWS1.DAT",
              crlf_lines({"`8News for `0Wednesday`9", std::string(79, '\xc4'), "", "`!Zeus `9built a temple."}));
        write("PLYRNEWS.1", crlf_lines({"LINE>", "`!Zeus `9cast Plague on your realm."}));
        write("CRIER.DAT", crlf_lines({"`9Hear ye!", "`8An old saying", "Zeus", "`9Hail to all!"}));
    }

    static std::vector<std::string> sound_mail() {
        auto lines = message("0", message_header(MessageKind::Letter, zeus), {"Greetings, Hera.", ""});
        // The proposal's sender and header both fit Zeus as he stands in PLAYER.DAT. It has to
        // stay acceptable, or the sound game would no longer pass the check.
        auto treaty = message("0", message_header(MessageKind::Proposal, zeus),
                              {"PROPTREATY>", "3", "3", "`!Zeus `9offers you: `$a treaty"});
        lines.insert(lines.end(), treaty.begin(), treaty.end());
        return lines;
    }

    // Reads the whole file and writes it back longer, so the new bytes follow directly after the
    // old ones with no separator added.
    void append(const std::string& name, const std::string& bytes) const { write(name, read(name) + bytes); }
    // Replaces the whole file with exactly two records, so indexes 0 and 1 are the only realms and
    // any higher number stands for a free or missing one.
    void write_realms(const PlayerRecord& first, const PlayerRecord& second) const {
        const auto& players = player_record_layout();
        write("PLAYER.DAT", text_of(players.encode(first)) + text_of(players.encode(second)));
    }
    // Takes n from 0, one less than the realm number in a finding: realm_at(1) is realm 2, Hera.
    // The file must reach as far as the start of record n, since substr throws beyond the end.
    PlayerRecord realm_at(int n) const {
        return player_record_layout().decode(
            text_bytes(read("PLAYER.DAT").substr(static_cast<std::size_t>(n) * kPlayerRecordSize, kPlayerRecordSize)));
    }
    // Here n is the number the findings print, because siege records are reported counting from 0,
    // unlike realms.
    SiegeRecord siege_at(int n) const {
        return siege_record_layout().decode(
            text_bytes(read("COMBAT.DAT").substr(static_cast<std::size_t>(n) * kSiegeRecordSize, kSiegeRecordSize)));
    }
    // A missing file gives an empty list, the same as an empty one, so tests that expect a file to
    // be deleted ask exists() instead.
    std::vector<std::string> lines(const std::string& name) const {
        return GameDir(path()).read_lines(name).value_or(std::vector<std::string>{});
    }
    // The file must be there, as the result of read_bytes is dereferenced directly. The same holds
    // for day() and market().
    GameSettings settings() const {
        return game_settings_layout().decode(*GameDir(path()).read_bytes("GAME.DAT"));
    }
    DayRecord day() const { return day_record_layout().decode(*GameDir(path()).read_bytes("TIME.DAT")); }
    MarketRecord market() const { return market_record_layout().decode(*GameDir(path()).read_bytes("SHOP.DAT")); }

    // Runs the command inside the test process against this game's directory and gathers what it
    // prints. The clock is fixed at kToday, so a repair that depends on the date, such as the
    // weekday written to TIME.DAT, gives the same result on any day the tests run.
    ToolRun vorthset(const char* command) const {
        // The output goes beside the game directory, not into it, so the check can't come across
        // it among the game's files. The process id in the name keeps test processes that run at
        // the same time apart.
        const std::string out_file = path() + "/../" + std::to_string(::getpid()) + "-check.txt";
        const int fd = ::open(out_file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        const char* argv[] = {"vorthset", command};
        FixedClock clock(kToday, 1'798'020'000);
        // Both output places get the same descriptor, so text written to either one ends up in the
        // same file in the order it was written.
        const int code = run_vorthset_command(2, argv, GameDir(path()), clock, SetupIo{-1, fd, fd});
        ::close(fd);
        // The report is left empty here and filled in from run.out below. The file is read after
        // the close and before the unlink.
        ToolRun run{code, read_file(out_file), {}};
        ::unlink(out_file.c_str());
        run.report = unwrapped(run.out);
        return run;
    }

    // The realms are static so that tests can build headers and expected mail from them before any
    // Game exists. Cases that need a changed realm alter a copy, and later cases still start from
    // the sound one.
    static inline const PlayerRecord zeus = realm("Zeus", 3);
    static inline const PlayerRecord hera = realm("Hera", 5);

private:
    // Reads in binary mode, in pieces of up to 4096 bytes, until fread returns nothing. A file
    // that can't be opened gives an empty string, which then shows up as a failed comparison in
    // the test.
    static std::string read_file(const std::string& name) {
        std::string text;
        if (FILE* f = std::fopen(name.c_str(), "rb")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            std::fclose(f);
        }
        return text;
    }
};

// One planted fault and what must become of it. Only the description differs from case to case;
// expect_found_and_repaired puts them all through the same steps.
struct Fault {
    const char* name;
    const char* file;  // the file the fault is planted in
    // May write other files besides the named one, as the siege and crier cases do, but only the
    // named file is compared with the backup.
    std::function<void(Game&)> plant;
    // Searched for as a substring, so it may stop before the end of the finding. It must start
    // where the finding starts, because the repair is expected to print "fixed " directly in front
    // of it.
    std::string reported;  // a finding of the check, as one line
    bool backed_up;        // false when the file was missing: there is nothing to keep
    std::function<void(const Game&)> repaired;
};

// Takes a fresh game through plant, check, repair and check again. The first check must exit with
// 1 and the repair and last check with 0. A game of its own for each fault means that one fault's
// findings and backups can't satisfy another's expectations.
void expect_found_and_repaired(const Fault& fault) {
    SCOPED_TRACE(fault.name);
    Game g;
    fault.plant(g);
    // The copy is taken before the first check, so comparing it with the backup also shows a check
    // that altered the file. It is empty when the file is missing. The name is looked up as the
    // findings spell it, so MAIL1R.DAT has to find the file planted as mail1r.dat.
    const auto planted = GameDir(g.path()).read_bytes(fault.file);

    const ToolRun check = g.vorthset("check");
    EXPECT_EQ(check.code, 1) << check.out;
    EXPECT_NE(check.report.find(fault.reported), std::string::npos) << fault.reported << "\n" << check.out;

    const ToolRun repair = g.vorthset("repair");
    EXPECT_EQ(repair.code, 0) << repair.out;
    EXPECT_NE(repair.report.find("fixed " + fault.reported), std::string::npos) << repair.out;
    // The hyphen in the pattern leaves out CRIER.BAK, the sysop's seed that one crier case plants;
    // a plain *.BAK would count it as a backup.
    const auto backups = GameDir(g.path()).list_matching("*-*.BAK");
    if (fault.backed_up) {
        // Exactly one backup also means that the repair changed no second file, even where the
        // fault lies between two files, as between PLAYER.DAT and COMBAT.DAT. The size is
        // asserted, not just expected, because backups[0] is read below.
        ASSERT_EQ(backups.size(), 1u) << repair.out;
        ASSERT_TRUE(planted);
        EXPECT_EQ(g.read(backups[0]), text_of(*planted));
    } else {
        EXPECT_TRUE(backups.empty()) << repair.out;
    }
    fault.repaired(g);

    // A repair that leaves part of the fault, or makes a new one while curing the old, is caught
    // here even if the case's own expectations pass.
    const ToolRun again = g.vorthset("check");
    EXPECT_EQ(again.code, 0) << again.out;
}

TEST(GameCheckFiles, ASoundGameReadsCleanlyAndRepairLeavesItAlone) {
    Game g;
    // Contents are taken before either command runs, so the comparisons at the end cover the check
    // as well as the repair.
    const std::string mail = g.read("MAIL2.DAT"), crier = g.read("CRIER.DAT");
    const ToolRun check = g.vorthset("check");
    EXPECT_EQ(check.code, 0) << check.out;
    // The whole output is compared, so an extra remark about a sound file fails the test even when
    // the exit code is 0.
    EXPECT_EQ(check.out, "All game files read cleanly.\n");
    const ToolRun repair = g.vorthset("repair");
    EXPECT_EQ(repair.code, 0);
    EXPECT_EQ(repair.out, "Nothing to repair.\n");
    EXPECT_TRUE(GameDir(g.path()).list_matching("*.BAK").empty());
    EXPECT_EQ(g.read("MAIL2.DAT"), mail);
    EXPECT_EQ(g.read("CRIER.DAT"), crier);
}

TEST(GameCheckFiles, RealmsSiegesAndSearchParties) {
    // Makes a plant function that writes COMBAT.DAT with a single record, number 0. The siege is
    // captured by value, so the function holds its own copy.
    auto sieges = [](const SiegeRecord& siege) {
        return [siege](Game& g) { g.write("COMBAT.DAT", text_of(siege_record_layout().encode(siege))); };
    };
    SiegeRecord of_nobody;
    // Index 5 is realm 6 in the finding. The game has only two realms, so the defender can't be a
    // living one, although the participant, Zeus, is.
    of_nobody.defender = 5;
    of_nobody.participant[0] = 0;
    SiegeRecord on_hera;
    // Hera is the defender and no participant is filled in, so the siege itself is sound but gives
    // Zeus no part in it.
    on_hera.defender = 1;
    const Fault faults[] = {
        {"a siege laid against a free record", "COMBAT.DAT", sieges(of_nobody),
         "COMBAT.DAT: siege record 0: defender is realm 6, which is not a living realm (the game reads the siege as "
         "free)",
         true, [](const Game& g) { EXPECT_EQ(g.siege_at(0).defender, kNone); }},
        {"a realm in a siege that does not list it", "PLAYER.DAT",
         [=](Game& g) {
             // Both realms point at siege record 0, but only Hera's link is true. The repair has
             // to clear Zeus's link without touching hers or the siege.
             sieges(on_hera)(g);
             PlayerRecord zeus = Game::zeus, hera = Game::hera;
             zeus.siege_index = 0;
             hera.besieged_by = 0;
             g.write_realms(zeus, hera);
         },
         "PLAYER.DAT: realm 1 (Zeus): siege_index links to siege record 0, which is a siege without this realm (the "
         "game reads no siege)",
         true,
         [](const Game& g) {
             EXPECT_EQ(g.realm_at(0).siege_index, kNone);
             EXPECT_EQ(g.realm_at(1).besieged_by, 0);  // the siege laid against Hera is sound
         }},
        {"the realms' file cut short", "PLAYER.DAT", [](Game& g) { g.append("PLAYER.DAT", std::string(100, 'x')); },
         "PLAYER.DAT: realm 3: cut short: 100 of 14836 bytes (the game reads the file without it)", true,
         [](const Game& g) {
             // The 100 stray bytes are dropped, not filled up to a third record, because filling
             // them would create a realm the game doesn't read.
             EXPECT_EQ(g.read("PLAYER.DAT").size(), 2 * kPlayerRecordSize);
             EXPECT_EQ(g.realm_at(1).god_name, "Hera");
         }},
        {"a search party cut short", "SEARCH0.DAT", [](Game& g) { g.write("SEARCH0.DAT", std::string(20, '\1')); },
         "SEARCH0.DAT: the party: cut short: 20 of 46 bytes (the game reads the rest as zeros)", true,
         [](const Game& g) {
             // Here the missing part is filled instead of dropped: the 20 bytes stay and 46 - 20 =
             // 26 zeros follow, which is what the game reads from the short file.
             EXPECT_EQ(g.read("SEARCH0.DAT"), std::string(20, '\1') + std::string(kSearchPartySize - 20, '\0'));
         }},
    };
    for (const auto& fault : faults) expect_found_and_repaired(fault);
}

// The repair mends a letter where it can and keeps it, but takes out a proposal the game would
// refuse. A mailbox that belongs to no realm, or a leftover reading with nothing in it but stray
// lines, is deleted after its backup.
TEST(GameCheckFiles, Mailboxes) {
    const std::string letter_header = message_header(MessageKind::Letter, Game::zeus);
    const std::string proposal_header = message_header(MessageKind::Proposal, Game::zeus);
    // Compares only the first 16 lines, for a case where the repaired third message stays in the
    // box. The size is asserted first because the range below would otherwise run past the end.
    auto sound_messages_stay = [](const Game& g) {
        const auto lines = g.lines("MAIL2.DAT"), sound = Game::sound_mail();
        ASSERT_GE(lines.size(), sound.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(sound.size())),
                  sound);
    };
    // Compares the whole mailbox, so it also fails if the repair takes away the sound proposal
    // along with the bad one.
    auto only_the_sound_messages = [](const Game& g) { EXPECT_EQ(g.lines("MAIL2.DAT"), Game::sound_mail()); };
    // A complete, well-formed message: if anything read past the end-of-file mark, it would count
    // as a third message. Its size is part of the finding, which counts the bytes after the mark
    // and not the mark itself.
    const std::string hidden = crlf_lines(message("0", letter_header, {"Hidden"}));
    const Fault faults[] = {
        {"lines before the first message", "MAIL2.DAT",
         [](Game& g) { g.write("MAIL2.DAT", "stray words\r\n" + g.read("MAIL2.DAT")); },
         "MAIL2.DAT: line 1: stands outside any message (the game skips it)", true, only_the_sound_messages},
        {"a last message without its end", "MAIL2.DAT",
         [=](Game& g) {
             // Four head lines and one body line with no end mark. The repair only has to add the
             // <END that the game supplies in its reading, so the unfinished text is kept.
             g.append("MAIL2.DAT", crlf_lines({"START>", "0", letter_header, message_separator(), "Unfinished"}));
         },
         "MAIL2.DAT: message 3 at line 17: has no <END line (the game ends it at the end of the file)", true,
         [=](const Game& g) {
             sound_messages_stay(g);
             const auto lines = g.lines("MAIL2.DAT");
             EXPECT_EQ(lines.back(), "<END");
             EXPECT_EQ(lines[lines.size() - 2], "Unfinished");
         }},
        {"a message that ends inside its head", "MAIL2.DAT",
         [](Game& g) { g.append("MAIL2.DAT", crlf_lines({"START>", "0", "<END"})); },
         "MAIL2.DAT: message 3 at line 17: ends before its header (the game reads the rest of its head as blank)",
         true,
         [](const Game& g) {
             // The sender line was there and survives; the header was not and comes out blank.
             // Splitting the repaired file must still give three messages, so the repair may not
             // drop the broken one.
             const auto messages = split_messages(g.lines("MAIL2.DAT"));
             ASSERT_EQ(messages.size(), 3u);
             EXPECT_EQ(messages[2].sender, "0");
             EXPECT_TRUE(messages[2].header.empty() && messages[2].body.empty());
         }},
        {"a proposal from a record that is no realm", "MAIL2.DAT",
         [=](Game& g) {
             // Index 5 is beyond the two realms, while the header and body would pass for a
             // proposal from Zeus, which leaves the sender line as the only thing wrong.
             g.append("MAIL2.DAT", crlf_lines(message("5", proposal_header, {"PROPTREATY>", "3", "3", "x"})));
         },
         "MAIL2.DAT: message 3 at line 17: a treaty proposal: its sender line names no realm (the game cancels it "
         "when it is read)",
         true, only_the_sound_messages},
        {"a proposal from a realm whose ruler changed", "MAIL2.DAT",
         [](Game& g) {
             // The sender, index 0, is a living realm, but the header was made for a ruler named
             // Kronos. Zeus has the same deity, 3, so it is the names that tell the two headers
             // apart.
             g.append("MAIL2.DAT", crlf_lines(message("0", message_header(MessageKind::Proposal, realm("Kronos", 3)),
                                                      {"SIEGE>", "2", "Join me"})));
         },
         "MAIL2.DAT: message 3 at line 17: a siege invitation: realm 1 no longer gives the header it was sent under",
         true, only_the_sound_messages},
        {"a proposal from the mailbox's own realm", "MAIL2.DAT",
         [](Game& g) {
             // Index 1 is Hera, realm 2, whose own mailbox this is. Her header is the right one,
             // so neither the sender nor the header rule can account for the finding.
             g.append("MAIL2.DAT", crlf_lines(message("1", message_header(MessageKind::Proposal, Game::hera),
                                                      {"PROPTREATY>", "3", "3", "x"})));
         },
         "MAIL2.DAT: message 3 at line 17: a treaty proposal: it comes from the mailbox's own realm", true,
         only_the_sound_messages},
        {"a proposal whose body the game cannot carry out", "MAIL2.DAT",
         [=](Game& g) {
             // Sender and header are Zeus's own, so only the body can be at fault: the deal stops
             // after "12x", which is not a whole number.
             g.append("MAIL2.DAT", crlf_lines(message("0", proposal_header, {"TRADEDEAL>", "Offered:", "12x"})));
         },
         "MAIL2.DAT: message 3 at line 17: a trade deal: its body is not one the game can carry out", true,
         only_the_sound_messages},
        {"control bytes in a letter", "MAIL2.DAT",
         [=](Game& g) { g.append("MAIL2.DAT", crlf_lines(message("0", letter_header, {"Look\x1b[2J here\a"}))); },
         "MAIL2.DAT: message 3 at line 17: has control bytes the reader leaves out", true,
         [](const Game& g) {
             const auto messages = split_messages(g.lines("MAIL2.DAT"));
             ASSERT_EQ(messages.size(), 3u);
             // Only the two control bytes go. The printable "[2J" that followed the escape stays,
             // because the repair removes bytes and not whole escape sequences.
             EXPECT_EQ(messages[2].body, std::vector<std::string>{"Look[2J here"});
         }},
        {"a letter line that reads as the end once cleaned", "MAIL2.DAT",
         [=](Game& g) { g.append("MAIL2.DAT", crlf_lines(message("0", letter_header, {"<E\aND", "still mine"}))); },
         "MAIL2.DAT: message 3 at line 17: has control bytes the reader leaves out", true,
         [](const Game& g) {
             const auto messages = split_messages(g.lines("MAIL2.DAT"));
             ASSERT_EQ(messages.size(), 3u);
             // Without its control byte the line would read <END, closing the message early and
             // leaving "still mine" outside it. The repair puts `% in front, so the line no longer
             // equals the end mark and both lines stay in one message.
             EXPECT_EQ(messages[2].body, (std::vector<std::string>{"`%<END", "still mine"}));
         }},
        {"a line longer than the game reads", "MAIL2.DAT",
         [=](Game& g) { g.append("MAIL2.DAT", crlf_lines(message("0", letter_header, {std::string(300, 'w')}))); },
         "MAIL2.DAT: line 21: has 300 bytes; the game reads only its first 255", true,
         [](const Game& g) { EXPECT_EQ(g.lines("MAIL2.DAT")[20], std::string(255, 'w')); }},
        {"text after an end-of-file mark", "MAIL2.DAT",
         [=](Game& g) { g.append("MAIL2.DAT", "\x1a" + hidden); },
         "MAIL2.DAT: " + std::to_string(hidden.size()) +
             " bytes after an end-of-file mark (^Z) that the game never reads",
         true,
         only_the_sound_messages},
        {"the mailbox of a free record", "MAIL7.DAT",
         [](Game& g) { g.write("MAIL7.DAT", crlf_lines(Game::sound_mail())); },
         "MAIL7.DAT: belongs to realm 7, which is free or missing (the game deletes it when a realm is founded there)",
         true, [](const Game& g) { EXPECT_FALSE(GameDir(g.path()).exists("MAIL7.DAT")); }},
        {"a reading cut off, left with lines outside any message", "MAIL1R.DAT",
         [](Game& g) { g.write("mail1r.dat", "<END\r\n"); },
         "MAIL1R.DAT: line 1: stands outside any message", true,
         [](const Game& g) { EXPECT_FALSE(GameDir(g.path()).exists("MAIL1R.DAT")); }},
    };
    for (const auto& fault : faults) expect_found_and_repaired(fault);
}

TEST(GameCheckFiles, News) {
    const Fault faults[] = {
        {"control bytes in the day's news", "NEWS1.DAT",
         [](Game& g) { g.append("NEWS1.DAT", crlf_lines({"`!Hera \x1b[31mstruck\x07 back."})); },
         "NEWS1.DAT: line 5: has control bytes the screen leaves out: \"`!Hera \\x1B[31mstruck\\x07 back.\"", true,
         [](const Game& g) { EXPECT_EQ(g.lines("NEWS1.DAT")[4], "`!Hera [31mstruck back."); }},
        {"a line longer than the game reads", "NEWS3.DAT",
         [](Game& g) { g.write("NEWS3.DAT", crlf_lines({"`8News for `0Monday`9", std::string(256, 'n')})); },
         "NEWS3.DAT: line 2: has 256 bytes; the game reads only its first 255", true,
         [](const Game& g) { EXPECT_EQ(g.lines("NEWS3.DAT")[1], std::string(255, 'n')); }},
        {"text after an end-of-file mark", "NEWS1.DAT", [](Game& g) { g.append("NEWS1.DAT", "\x1agarbage"); },
         "NEWS1.DAT: 7 bytes after an end-of-file mark (^Z) that the game never reads", true,
         [](const Game& g) { EXPECT_EQ(g.lines("NEWS1.DAT").back(), "`!Zeus `9built a temple."); }},
        {"control bytes in a realm's own news", "PLYRNEWS.1",
         [](Game& g) { g.append("PLYRNEWS.1", crlf_lines({"LINE>", "\x1b]0;owned\x07"})); },
         "PLYRNEWS.1: line 4: has control bytes the screen leaves out", true,
         [](const Game& g) { EXPECT_EQ(g.lines("PLYRNEWS.1")[3], "]0;owned"); }},
        {"the news of a free record", "PLYRNEWS.9",
         [](Game& g) { g.write("PLYRNEWS.9", crlf_lines({"LINE>", "Old"})); },
         "PLYRNEWS.9: is the news of realm 10, which is free or missing", true,
         [](const Game& g) { EXPECT_FALSE(GameDir(g.path()).exists("PLYRNEWS.9")); }},
    };
    for (const auto& fault : faults) expect_found_and_repaired(fault);
}

TEST(GameCheckFiles, CrierBoard) {
    const Fault faults[] = {
        {"the board missing, with the sysop's seed", "CRIER.DAT",
         [](Game& g) {
             // With the board gone, the repair is expected to rebuild it from CRIER.BAK. The four
             // seed lines differ from the usual board, so the result shows where they came from.
             std::filesystem::remove(g.file("CRIER.DAT"));
             g.write("CRIER.BAK", crlf_lines({"`9The board", "`8of the town", "Sysop", "`9Welcome!"}));
         },
         "CRIER.DAT: missing: the town crier ends the visit of whoever opens it", false,
         [](const Game& g) {
             EXPECT_EQ(g.lines("CRIER.DAT"),
                       (std::vector<std::string>{"`9The board", "`8of the town", "Sysop", "`9Welcome!"}));
         }},
        {"a saying with control bytes", "CRIER.DAT",
         [](Game& g) { g.append("CRIER.DAT", crlf_lines({"Hera", "\x1b[2JBoo"})); },
         "CRIER.DAT: line 6: has control bytes the screen leaves out", true,
         [](const Game& g) { EXPECT_EQ(g.lines("CRIER.DAT")[5], "[2JBoo"); }},
        {"a saying longer than the crier takes", "CRIER.DAT",
         [](Game& g) {
             // The limit is on characters shown: 70 + 20 = 90, with the two-byte codes `% and `9
             // left out of the count.
             g.append("CRIER.DAT", crlf_lines({"Hera", "`%" + std::string(70, 's') + "`9" + std::string(20, 't')}));
         },
         "CRIER.DAT: line 6: shows 90 characters, more than the 76 the crier takes", true,
         [](const Game& g) {
             // The cut keeps both codes and trims only what is shown: 70 + 6 = 76.
             EXPECT_EQ(g.lines("CRIER.DAT")[5], "`%" + std::string(70, 's') + "`9" + std::string(6, 't'));
         }},
        {"a writer with no saying", "CRIER.DAT", [](Game& g) { g.append("CRIER.DAT", crlf_lines({"Hera"})); },
         "CRIER.DAT: line 5: is a writer with no saying after it", true,
         [](const Game& g) {
             // Sayings follow their writers line by line, so the repair adds an empty saying after
             // Hera and keeps her line. The next check must accept the empty one.
             EXPECT_EQ(g.lines("CRIER.DAT"),
                       (std::vector<std::string>{"`9Hear ye!", "`8An old saying", "Zeus", "`9Hail to all!", "Hera",
                                                 ""}));
         }},
    };
    for (const auto& fault : faults) expect_found_and_repaired(fault);
}

TEST(GameCheckFiles, Settings) {
    // Makes a plant function that applies one change to default settings and writes the whole
    // record, so any other field that differs after the repair was changed by the repair.
    auto set = [](std::function<void(GameSettings&)> change) {
        return [change](Game& g) {
            GameSettings s;
            change(s);
            auto bytes = game_settings_layout().encode(s);
            bytes[30] = 0x5a;  // a reserved byte: the game never reads it, the editor keeps it
            g.write("GAME.DAT", text_of(bytes));
        };
    };
    // Shows that the repair changes the bad field inside the existing record; one that wrote a new
    // record from the decoded fields alone could lose this byte.
    auto reserved_kept = [](const Game& g) { EXPECT_EQ(g.read("GAME.DAT")[30], '\x5a'); };
    const Fault faults[] = {
        {"no settings", "GAME.DAT", [](Game& g) { std::filesystem::remove(g.file("GAME.DAT")); },
         "GAME.DAT: missing: no caller can enter the game", false,
         [](const Game& g) { EXPECT_EQ(g.read("GAME.DAT"), text_of(game_settings_layout().encode(GameSettings{}))); }},
        {"settings cut short", "GAME.DAT",
         [](Game& g) {
             GameSettings s;
             s.turns_per_day = 12;
             // Differs from the default of 45, so the test can tell a field that was reset from
             // one that was kept.
             s.protection_turns = 90;
             g.write("GAME.DAT", text_of(game_settings_layout().encode(s)).substr(0, 21));
         },
         "GAME.DAT: cut short: 21 of 55 bytes, so the game will not start", true,
         [](const Game& g) {
             // The file grows from 21 to the full 55 bytes. A field cut in two counts as lost and
             // takes its default, unlike the calendar below, where the missing bytes become zeros.
             EXPECT_EQ(g.read("GAME.DAT").size(), kGameSettingsSize);
             EXPECT_EQ(g.settings().turns_per_day, 12);               // held whole: kept
             EXPECT_EQ(g.settings().max_fights_per_day, 3);           // half there: the default
             EXPECT_EQ(g.settings().protection_turns, 45);            // not there: the default
         }},
        {"turns below the range", "GAME.DAT", set([](GameSettings& s) { s.turns_per_day = 0; }),
         "GAME.DAT: turns_per_day is 0, outside the 5 to 20 the settings editor accepts (repair sets the nearest, 5)",
         true,
         [=](const Game& g) {
             // Out-of-range numbers move to the nearest end of the range: 0 turns become 5, and
             // 90000 land becomes 5000. For the fight limit, -3 becomes 1 and not 0, because 0
             // would mean no limit at all.
             EXPECT_EQ(g.settings().turns_per_day, 5);
             reserved_kept(g);
         }},
        {"a negative limit, which is not \"no limit\"", "GAME.DAT",
         set([](GameSettings& s) { s.max_fights_per_day = -3; }),
         "GAME.DAT: max_fights_per_day is -3, outside the 0 (no limit) or 1 to 10 the settings editor accepts "
         "(repair sets the nearest, 1)",
         true, [](const Game& g) { EXPECT_EQ(g.settings().max_fights_per_day, 1); }},
        {"land per turn above the range", "GAME.DAT", set([](GameSettings& s) { s.max_land_per_turn = 90000; }),
         "GAME.DAT: max_land_per_turn is 90000, outside", true,
         [](const Game& g) { EXPECT_EQ(g.settings().max_land_per_turn, 5000); }},
        {"bad words neither allowed nor not", "GAME.DAT", set([](GameSettings& s) { s.bad_words_allowed = 7; }),
         "GAME.DAT: bad_words_allowed is 7 (the game reads any value but 0 as 1", true,
         [=](const Game& g) {
             // The repair writes 1, the value the game already takes 7 for, so the meaning of the
             // setting doesn't change.
             EXPECT_EQ(g.settings().bad_words_allowed, 1);
             reserved_kept(g);
         }},
    };
    for (const auto& fault : faults) expect_found_and_repaired(fault);
}

TEST(GameCheckFiles, Calendar) {
    // Writes a complete record, so in the cases that use it the only fault is the value of one
    // field.
    auto day = [](DayRecord d) {
        return [d](Game& g) { g.write("TIME.DAT", text_of(day_record_layout().encode(d))); };
    };
    const Fault faults[] = {
        {"a calendar cut short", "TIME.DAT",
         [](Game& g) { g.write("TIME.DAT", g.read("TIME.DAT").substr(0, 258)); },
         "TIME.DAT: cut short: 258 of 516 bytes (the game reads the rest as zeros)", true,
         [](const Game& g) {
             // The cut at byte 258 falls inside days_running. Filling the rest with zeros leaves
             // 12 intact, since its missing high bytes were zero anyway, and turns the start date
             // into an empty string.
             EXPECT_EQ(g.read("TIME.DAT").size(), kDayRecordSize);
             EXPECT_EQ(g.day().last_day_name, "Tuesday");
             EXPECT_EQ(g.day().days_running, 12);  // its low bytes were there
             EXPECT_EQ(g.day().start_date, "");
         }},
        {"no weekday's name", "TIME.DAT", day({"Someday", 12, "March 5, 1996"}),
         "TIME.DAT: last_day_name is \"Someday\", no weekday's name (the game takes a new day as due; repair writes "
         "Tuesday",
         true,
         [](const Game& g) {
             // Today is Wednesday, so naming Tuesday keeps a new day due, just as the game took it
             // from the unknown name. The day count was sound and must stay at 12.
             EXPECT_EQ(g.day().last_day_name, "Tuesday");
             EXPECT_EQ(g.day().days_running, 12);
         }},
        {"a negative count of days", "TIME.DAT", day({"Tuesday", -4, "March 5, 1996"}),
         "TIME.DAT: days_running is -4, a negative count of days", true,
         [](const Game& g) { EXPECT_EQ(g.day().days_running, 0); }},
        {"control bytes in the first day", "TIME.DAT", day({"Tuesday", 12, "March\x1b[5m 5, 1996"}),
         "TIME.DAT: start_date is \"March\\x1B[5m 5, 1996\", with control bytes", true,
         [](const Game& g) { EXPECT_EQ(g.day().start_date, "March[5m 5, 1996"); }},
    };
    for (const auto& fault : faults) expect_found_and_repaired(fault);
}

TEST(GameCheckFiles, MarketPrices) {
    const Fault faults[] = {
        {"prices cut short", "SHOP.DAT", [](Game& g) { g.write("SHOP.DAT", g.read("SHOP.DAT").substr(0, 30)); },
         "SHOP.DAT: cut short: 30 of 48 bytes (the market starts again from its first prices)", true,
         [](const Game& g) {
             // A short price file is replaced as a whole by the first prices; the 30 bytes that
             // were left are not kept, although the backup still has them.
             EXPECT_EQ(g.read("SHOP.DAT"), text_of(market_record_layout().encode(initial_market())));
         }},
        {"a negative buying price", "SHOP.DAT",
         [](Game& g) {
             MarketRecord m = initial_market();
             // Index 2 here is buy_price[3] in the finding, which counts goods from 1.
             m.buy_price[2] = -0.5;
             m.sell_price[0] = 5.0;  // far above its band after large purchases: the game's own doing
             g.write("SHOP.DAT", text_of(market_record_layout().encode(m)));
         },
         "SHOP.DAT: buy_price[3] is -0.50, a negative price (the market puts it at 0.45 before it shows the list)",
         true,
         [](const Game& g) {
             // The bad price rises to the lower edge of its band, the 0.45 named in the finding.
             // The high selling price has to come through unchanged, and since the check after the
             // repair must be clean with it still in place, it can't count as a fault.
             EXPECT_EQ(g.market().buy_price[2], buy_band(2).below);
             EXPECT_EQ(g.market().sell_price[0], as_real48(5.0));
         }},
    };
    for (const auto& fault : faults) expect_found_and_repaired(fault);
}

}  // namespace
}  // namespace vorth::test
