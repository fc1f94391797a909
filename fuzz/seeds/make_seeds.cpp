// Writes seed inputs for the fuzz targets: corpus/<target>/seed-<name>, made from the shipped
// sources, the built game directory and the game's own records, so that every target starts from
// inputs that reach deep into what it tests instead of from nothing.
//   vorth_fuzz_seeds <corpus-dir> <data-dir> <game-dir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/expedition_records.h"
#include "core/mailbox_format.h"
#include "setup/data_build.h"
#include "support/check_dir.h"
#include "support/fuzz_input.h"
#include "support/intent_dir.h"
#include "support/record_edits.h"
#include "support/setup_dir.h"
#include "support/visit_dir.h"

namespace {

using namespace vorth;
using namespace vorth::fuzz;
namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Seeds {
public:
    Seeds(fs::path corpus, std::string target) : dir_(std::move(corpus) / target) { fs::create_directories(dir_); }
    void add(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / ("seed-" + name), std::ios::binary) << bytes;
    }

private:
    fs::path dir_;
};

std::string realm_edit(std::string_view field, std::size_t element, std::string_view value) {
    return field_edit(player_record_layout(), field, element, value);
}

void visit_seeds(const fs::path& corpus) {
    Seeds seeds(corpus, "fuzz_visit");
    // ANSI yes, a key after the title art, Enter, past the mail check and the two pauses of the
    // personal news.
    const std::string enter = "y xE   ";
    FuzzInput returning;
    returning.options = 1;  // under way today
    returning.files = {{file_tag(VisitFile::Realm, 0), realm_edit("turns_left", 0, little_endian(4, 2))},
                       {file_tag(VisitFile::Realm, 1), ""},
                       {file_tag(VisitFile::Realm, 2), realm_edit("siege_index", 0, little_endian(2, 2))},
                       {file_tag(VisitFile::Siege, 2),
                        field_edit(siege_record_layout(), "defender", 0, little_endian(1, 2)) +
                            field_edit(siege_record_layout(), "participant", 0, little_endian(2, 2))},
                       {file_tag(VisitFile::Search, 0), std::string(kSearchPartySize, '\1')},
                       {file_tag(VisitFile::PersonalNews, 0), "LINE>\r\n`8Something happened.\r\n"},
                       {file_tag(VisitFile::News, 0), "`8News for `0Tuesday`9\r\n\r\n`!Zeus `9attacks!\r\n"}};
    const char* menus[] = {
        "1y    ", "1y  1y  1y  1y  ", "2 q", "3 ", "4 1 100\r 2 50\r q", "4M100\rG5\rq", "53 1 10\ry q q",
        "512\ry          q", "562\ryya      q", "52 q", "7 1 2 q", "7 2c 2\r q", "7 3100\r q", "7 c y q",
        "7 m q", "9 1 2 3 4 5 6 7 q", "L    ", "W  ",
        "F1yThunderbolt\ry100\r q", "F250\r q", "* ", "S n", "Sy", "qy", "X1y  X", "u ", "6 C D A B E H 8 "};
    for (std::size_t i = 0; i < std::size(menus); ++i) {
        returning.keys = enter + menus[i] + "qy";
        seeds.add("menu" + std::to_string(i), join_fuzz_input(returning));
    }
    // Armies, life, mana and gear on both sides: battles and duels are fought blow by blow, the
    // crystal prism is owned, and enchantments act on the turn.
    auto strong = [](int units, int life) {
        std::string e;
        for (std::size_t k = 0; k < kUnitKinds; ++k) e += realm_edit("units", k, little_endian(units, 4));
        for (const char* field : {"life", "max_life"}) e += realm_edit(field, 0, little_endian(life, 4));
        e += realm_edit("mana", 0, little_endian(5000, 4)) + realm_edit("food", 0, little_endian(100000, 4));
        e += realm_edit("weapon_name", 0, "Thunderbolt") + realm_edit("weapon_strength", 0, little_endian(80, 4));
        e += realm_edit("armour_name", 0, "Aegis") + realm_edit("armour_strength", 0, little_endian(60, 4));
        e += realm_edit("army_size", 0, std::string("\x8f\x00\x00\x00\x40\x1c", 6));  // 10,000 as a Real48
        return e;
    };
    const char* const charms[] = {"Flood", "Full Moon", "Casino", "NightShade", "Mass Infection", "Pure Luck",
                                  "Knock on Wood", "Lucky Shot", "Blessing upon", "Waterfall"};
    std::string charmed;
    for (std::size_t k = 0; k < std::size(charms); ++k)
        charmed += realm_edit("enchantment_name", k, charms[k]) + realm_edit("enchantment_turns", k, little_endian(5, 2)) +
                   realm_edit("enchantment_detail", k, k % 2 ? "Farmers" : "Infantry");
    FuzzInput armed;
    armed.options = 1 | 2 << 1;  // under way today; a terminal of 25 rows
    armed.files = {{file_tag(VisitFile::Realm, 0), strong(2000, 60) + charmed + realm_edit("gift_owned", 24, "\1")},
                   {file_tag(VisitFile::Realm, 1), strong(1500, 45)},
                   {file_tag(VisitFile::Realm, 2), strong(10, 5) + charmed}};
    const char* fights[] = {"512\ry" "                    +  -  p x  r  c q         ",
                            "513\ry" "          r            ",
                            "562\ryya a a a a a a a a a a a a a a a      ",
                            "563\ryyd d d d a a a a       ",
                            "1y          1y          ", "u   ", "2 q", "3 ",
                            // Spells from the caller's book, at no one and at realm 2.
                            "6a1y    q q", "6a22\ry     q q", "6a32\ry     q q", "6a42\ry     q q",
                            "6a52\ry     q q", "6b1y    q q", "6c1y    q q",
                            // A search party fitted out and sent, then its statistics and recall.
                            "541220\r660\r750\r8300\rd12\r5\ry q q", "542 3y q q"};
    for (std::size_t i = 0; i < std::size(fights); ++i) {
        armed.keys = "y xE  " + std::string(fights[i]) + " qy";
        seeds.add("armed" + std::to_string(i), join_fuzz_input(armed));
    }

    // A party out in the wild: each turn brings its report, its fights and its disasters.
    SearchPartyRecord party;
    party.party_units = {300, 200, 100, 5, 1};
    party.civilians = 50;
    party.money = 1000;
    party.food = 2000;
    party.turns_planned = 6;
    party.quest_turns_left = 4;
    party.escort_size = 606;
    armed.files.push_back({file_tag(VisitFile::Search, 0), as_text(search_party_layout().encode(party))});
    const char* const with_party[] = {"1y                    1y                    ", "542 3y q q", "3  "};
    for (std::size_t i = 0; i < std::size(with_party); ++i) {
        armed.keys = "y xE  " + std::string(with_party[i]) + " qy";
        seeds.add("party" + std::to_string(i), join_fuzz_input(armed));
    }

    // A crowded world: the score list over several pages, the deity list full.
    FuzzInput crowded = returning;
    for (int n = 3; n < 16; ++n) crowded.files.push_back({file_tag(VisitFile::Realm, n), ""});
    for (const char* keys : {"L     ", "W  ", "3 "}) {
        crowded.keys = enter + keys + "qy";
        seeds.add("crowded-" + std::string(1, keys[0]), join_fuzz_input(crowded));
    }
    crowded.options = 0;
    crowded.files.push_back({file_tag(VisitFile::DayBytes), as_text(day_record_layout().encode(
                                                                DayRecord{"Sunday", 9, "December 12, 2026"}))});
    crowded.keys = enter + "L   qy";
    seeds.add("crowded-new-day", join_fuzz_input(crowded));
    // A new day: the rollover runs first.
    returning.options = 0;
    returning.files.push_back({file_tag(VisitFile::DayBytes), as_text(day_record_layout().encode(
                                                                  DayRecord{"Monday", 2, "December 19, 2026"}))});
    returning.keys = enter + "1 qy";
    seeds.add("new-day", join_fuzz_input(returning));
    // The first caller of a new game founds it: no PLAYER.DAT, no TIME.DAT.
    FuzzInput founder;
    founder.keys = "y xEy" "war\r y" "m" "Zeus\ry" "Olympus\ry" "    1 3 qy";
    seeds.add("founder", join_fuzz_input(founder));
    founder.keys = "n xEy" "h\bwa\b\b\r y" "m" "Zeus\ry" "Olympus\ry" "    qy";
    seeds.add("founder-plain", join_fuzz_input(founder));
}


std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

void reader_seeds(const fs::path& corpus, const fs::path& game) {
    Seeds seeds(corpus, "fuzz_readers");
    const std::string help = read_file(game / "GAME.HLP");
    std::string personal;
    for (int i = 0; i < 20; ++i) personal += "LINE>\r\n`8The siege of realm " + std::to_string(i) + " goes on.\r\n";
    FuzzInput all;
    all.files = {{file_tag(VisitFile::News, 0), "`8News for `0Tuesday`9\r\n" + std::string(79, '\xc4') + "\r\n" +
                                                    repeat("\r\n`!Zeus `9attacks `!Hera`9!\r\n`9and wins.\r\n", 12)},
                 {file_tag(VisitFile::News, 1), "`8News for `0Monday`9\r\n"},
                 {file_tag(VisitFile::PersonalNews, 0), personal},
                 {file_tag(VisitFile::Help, 0), help}};
    all.keys = repeat(" ", 6) + "1" + repeat(" ", 4) + "2 3 7 q" + repeat(" ", 6);
    for (int options : {6, 7, 15}) {  // every reader in turn, plain and ANSI, with a siege to report
        all.options = static_cast<std::uint8_t>(options);
        seeds.add("all-" + std::to_string(options), join_fuzz_input(all));
    }
    // Each help topic the game asks for, in both modes.
    FuzzInput topic;
    topic.files = {{file_tag(VisitFile::Help, 0), help}};
    topic.keys = repeat(" ", 8);
    for (int t = 0; t < 16; ++t) {
        topic.options = static_cast<std::uint8_t>(t << 4 | 4 | (t & 1));
        seeds.add("help-" + std::to_string(t), join_fuzz_input(topic));
    }
}

void socket_seeds(const fs::path& corpus) {
    Seeds seeds(corpus, "fuzz_socket");
    FuzzInput in;
    in.options = 1;
    in.files = {{file_tag(VisitFile::Realm, 0), ""}, {file_tag(VisitFile::Realm, 1), ""}};
    const char* const streams[] = {
        // WILL ECHO, DO SUPPRESS-GO-AHEAD, then the visit.
        "\xff\xfb\x01\xff\xfd\x03y xE  3 qy",
        // The terminal type told in a subnegotiation, then keys ending in CR NUL and CR LF.
        "\xff\xfa\x18\x00ANSI\xff\xf0y\r\x00 xE\r\n  9 1 q qy",
        // A doubled 255 (a data byte), arrows, and the answer to the height question.
        "y\xff\xff \x1b[24;80R xE  \x1b[A\x1b[B5 q qy",
        // Negotiation alone, split where the door reads.
        "\xff\xfd\x18\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0n xE  L qy",
    };
    for (std::size_t i = 0; i < std::size(streams); ++i) {
        in.keys = streams[i];
        seeds.add("stream" + std::to_string(i), join_fuzz_input(in));
    }
}

void setup_seeds(const fs::path& corpus, const fs::path& game) {
    Seeds seeds(corpus, "fuzz_setup");
    const std::string node = "BBSNAME The Drowned Bell\r\nBBSTYPE DOORSYS\r\nBBSDROP /bbs/node1\r\nFOSSIL\r\n"
                             "LOCKBAUD 38400\r\nCOMPORT 2\r\nIDLETIMEOUT 300\r\nLOGFILE VORTH.LOG\r\n";
    FuzzInput in;
    in.files = {{setup_tag(SetupFile::Node, 1), node},
                {setup_tag(SetupFile::Node, 2), "LOCAL\nBBSNAME Console\n"},
                {setup_tag(SetupFile::Settings), read_file(game / "GAME.DAT")},
                {setup_tag(SetupFile::CrierBackup), "The crier's first words.\r\n"}};
    const char* const scripts[] = {
        // Every row of the node screen, then the next and the previous node.
        "S2The Bell\r314/bbs/drop/\r536472\r><15\rqq",
        // The arrows and Enter, on the node screen and in its lists.
        "S\x1b[B\x1b[B\r\x1b[B\x1b[B\x1b[B\r\x1b[A\rqq",
        // Every setting, bad words, defaults, and out-of-range answers.
        "G115\r250\r3999\r4-5\r5100\r60\r77\r82\r9500\rBE20\rP200\rRQq",
        // A new game, declined and then done.
        "NnNy  q",
    };
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
        in.keys = scripts[i];
        seeds.add("script" + std::to_string(i), join_fuzz_input(in));
    }
    // A GAME.DAT edited to the ends of its fields.
    in.files.push_back({setup_tag(SetupFile::SettingsEdits),
                        field_edit(game_settings_layout(), "turns_per_day", 0, little_endian(32767, 2))});
    in.keys = "G\rQq";
    seeds.add("settings-edited", join_fuzz_input(in));
}

void data_build_seeds(const fs::path& corpus, const fs::path& data, const fs::path& game) {
    Seeds seeds(corpus, "fuzz_data_build");
    auto seed = [&](const std::string& name, int kind, std::size_t which, std::string_view source) {
        seeds.add(name, std::string(1, static_cast<char>(kind | static_cast<int>(which) << 4)) +
                            read_file(data / std::string(source)));
    };
    const auto files = shipped_files();
    const auto codecs = record_codecs();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const ShippedFile& f = files[i];
        const std::string name(f.output);
        switch (f.kind) {
            case CompileKind::Record:
                for (std::size_t c = 0; c < codecs.size(); ++c)
                    if (codecs[c].name == f.layout) seed(name, f.records == RecordCount::Many ? 1 : 0, c, f.source);
                break;
            case CompileKind::DosText: seed(name, 2, 0, f.source); break;
            case CompileKind::HelpText: seed(name, 3, 0, f.source); break;
            case CompileKind::BadWordList: seed(name, 6, 0, f.source); break;
            case CompileKind::CrierBoard: seed(name, 7, 0, f.source); break;
            case CompileKind::AnsiScreen: seed(name, 5, 0, f.source); break;
            case CompileKind::PlainScreen: break;  // the same source as its ANSI form
        }
        if (i < 16) seed("build-" + name, 15, i, f.source);
    }
    // The dump of the built record files, as the game directory holds them.
    for (std::size_t c = 0; c < codecs.size(); ++c)
        for (const ShippedFile& f : files)
            if (f.kind == CompileKind::Record && codecs[c].name == f.layout)
                seeds.add("dump-" + std::string(f.output),
                          std::string(1, static_cast<char>(4 | static_cast<int>(c) << 4)) + read_file(game / std::string(f.output)));
}

}  // namespace

// A game in play, sound in every file: two realms, one besieging the other, mail of each kind,
// news, the crier's board and the built game's settings; and the same with a few faults in.
void game_check_seeds(const fs::path& corpus, const fs::path& game) {
    Seeds seeds(corpus, "fuzz_game_check");
    auto bytes = [](const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); };
    PlayerRecord zeus, hera;
    zeus.user_name = "Ada Quill";
    zeus.god_name = "Zeus";
    zeus.deity = 3;
    zeus.land = 40;
    zeus.people = 90;
    zeus.siege_index = 0;
    hera.user_name = "Bo Reed";
    hera.god_name = "Hera";
    hera.deity = 5;
    hera.land = 30;
    hera.people = 60;
    hera.besieged_by = 0;
    SiegeRecord siege;
    siege.defender = 1;
    siege.participant[0] = 0;
    const auto lines = [](const std::vector<std::string>& text) {
        std::string out;
        for (const auto& line : text) out += line + "\r\n";
        return out;
    };
    const std::string sep = message_separator();
    const std::string mail = lines({"START>", "0", message_header(MessageKind::Letter, zeus), sep, "Greetings.", "<END",
                                    "START>", "0", message_header(MessageKind::Proposal, zeus), sep, "PROPTREATY>",
                                    "3", "3", "`!Zeus `9offers you a treaty", "<END", "START>", "0",
                                    message_header(MessageKind::Proposal, zeus), sep, "SIEGE>", "2", "Join me", "<END",
                                    "START>", "0", message_header(MessageKind::Proposal, zeus), sep, "TRADEDEAL>",
                                    "Offered:", "1", "2", "3", "4", "5", "Requested:", "5", "4", "3", "2", "1", "<END"});
    FuzzInput in;
    in.options = 3;
    in.files = {{check_tag(CheckFile::Players), bytes(player_record_layout().encode(zeus)) +
                                                    bytes(player_record_layout().encode(hera))},
                {check_tag(CheckFile::Sieges), bytes(siege_record_layout().encode(siege))},
                {check_tag(CheckFile::Settings), read_file(game / "GAME.DAT")},
                {check_tag(CheckFile::Mailbox, 1), mail},
                {check_tag(CheckFile::DailyNews, 0), lines({"`8News for `0Tuesday`9", "", "`!Zeus `9rose."})},
                {check_tag(CheckFile::PersonalNews, 1), lines({"LINE>", "`!Zeus `9besieges you."})},
                {check_tag(CheckFile::CrierBoard), read_file(game / "CRIER.DAT") + lines({"Zeus", "`9Hail!"})},
                {check_tag(CheckFile::CrierSeed), read_file(game / "CRIER.BAK")},
                {check_tag(CheckFile::SearchParty, 0), std::string(kSearchPartySize, '\1')}};
    seeds.add("sound", join_fuzz_input(in));
    in.files[3].bytes = "stray\r\n" + mail.substr(0, mail.size() / 2) + "\x1b[2J\r\nSTART>\r\n0\r\n<END\r\n";
    in.files[6].bytes += lines({"Hera"});
    in.files.push_back({check_tag(CheckFile::Mailbox, 9), mail});
    in.files.push_back({check_tag(CheckFile::Calendar), "\x07Someday"});
    in.files.push_back({check_tag(CheckFile::Market), std::string(30, '\x81')});
    seeds.add("faults", join_fuzz_input(in));
}

// Intents as a node killed mid-write leaves them, whole and cut short, and entries the game never
// makes: a directory, links, a pipe, a name with control bytes.
void record_intent_seeds(const fs::path& corpus) {
    Seeds seeds(corpus, "fuzz_record_intents");
    const std::string across_a_page = intent_run(4090, std::string(12, 'A'));
    const std::string two = intent_run(0, "head") + intent_run(1800, "tail");
    FuzzInput in;
    in.options = 1;
    in.files = {{intent_tag(IntentKind::Sealed, IntentName::Players, 1), across_a_page}};
    seeds.add("whole", join_fuzz_input(in));
    in.files.push_back({intent_tag(IntentKind::Sealed, IntentName::Sieges, 2), two});
    in.files.push_back({intent_tag(IntentKind::SealedCut, IntentName::Players, 0), two});
    seeds.add("whole-and-cut", join_fuzz_input(in));
    in.files = {{intent_tag(IntentKind::Foreign, IntentName::Players, 1), two},
                {intent_tag(IntentKind::Sealed, IntentName::Players, 5), across_a_page},
                {intent_tag(IntentKind::Sealed, IntentName::LowerCase, 2), across_a_page},
                {intent_tag(IntentKind::Raw, IntentName::Sieges, 0), "VWJ1\x01\0\0\0"}};
    seeds.add("strays", join_fuzz_input(in));
    in.options = 2;
    in.files = {{intent_tag(IntentKind::Directory, IntentName::Players, 1), ""},
                {intent_tag(IntentKind::Symlink, IntentName::Players, 2), "\0"},
                {intent_tag(IntentKind::Symlink, IntentName::Sieges, 0), "\1"},
                {intent_tag(IntentKind::Fifo, IntentName::Sieges, 1), ""},
                {intent_tag(IntentKind::Raw, IntentName::Given), std::string("PLAYER.DAT.\x1b[2J\0", 16) + "junk"}};
    seeds.add("hostile", join_fuzz_input(in));
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vorth_fuzz_seeds <corpus-dir> <data-dir> <game-dir>\n");
        return 2;
    }
    const fs::path corpus = argv[1], data = argv[2], game = argv[3];
    visit_seeds(corpus);
    reader_seeds(corpus, game);
    socket_seeds(corpus);
    setup_seeds(corpus, game);
    data_build_seeds(corpus, data, game);
    game_check_seeds(corpus, game);
    record_intent_seeds(corpus);
    return 0;
}
