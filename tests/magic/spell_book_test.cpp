// The spell books: the record, SPELLS.DAT as it ships, a book read by deity, and the registry
// that finds a spell's routine by its book's and its own name.
#include "magic/spell_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "core/deities.h"
#include "core/game_settings.h"
#include "core/text.h"
#include "magic/shipped_spells.h"
#include "platform/file_error.h"
#include "setup/source_text.h"
#include "support/door_harness.h"

namespace vorth::test {
namespace {

const std::string kDataDir = std::string(VORTH_SOURCE_DIR) + "/data";

std::string read_source(const std::string& name) {
    std::ifstream in(kDataDir + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string all_errors(const Compiled& c) {
    std::string out;
    for (const auto& e : c.errors) out += e + "\n";
    return out;
}

const RecordCodec& book_codec() {
    const RecordCodec* codec = find_record_codec("DeitySpellBook");
    if (!codec) throw std::logic_error("no DeitySpellBook layout");
    return *codec;
}

TEST(SpellBookRecord, EveryFieldSitsAtItsOffset) {
    EXPECT_EQ(spell_book_layout().first_gap(), "");
    DeitySpellBook b;
    b.deity_name = "Air";
    b.spell_name[3] = "Flush";
    b.spell_cost[1] = -2;
    b.spell_cost[4] = 300;
    b.spell_text[2][1] = "xy";  // spell 3, line 2
    b.spell_text[4][2] = "z";   // spell 5, line 3: the last field of the record
    const auto bytes = spell_book_layout().encode(b);
    ASSERT_EQ(bytes.size(), 5396u);
    const std::pair<std::size_t, std::uint8_t> expected[] = {
        {0, 3}, {1, 'A'}, {3, 'r'},                                              // deity_name
        {256 + 3 * 256, 5}, {256 + 3 * 256 + 1, 'F'},                            // spell_name[4]
        {1536 + 4, 0xFE}, {1536 + 5, 0xFF}, {1536 + 6, 0xFF}, {1536 + 7, 0xFF},  // spell_cost[2] = -2
        {1536 + 16, 0x2C}, {1536 + 17, 0x01},                                    // spell_cost[5] = 300
        {1556 + 768 * 2 + 256, 2}, {1556 + 768 * 2 + 256 + 2, 'y'},              // spell_text[3][2]
        {1556 + 768 * 4 + 512, 1}, {1556 + 768 * 4 + 513, 'z'},                  // spell_text[5][3]
    };
    for (auto [at, byte] : expected) EXPECT_EQ(bytes[at], byte) << "byte " << at;
    EXPECT_EQ(spell_book_layout().encode(spell_book_layout().decode(bytes)), bytes);
}

// A description line is spell k line j; the source names it so, and a dump does too.
TEST(SpellBookSource, TextsAreNamedBySpellAndLine) {
    Compiled out = compile_records(
        book_codec(), "deity_name = \"Sun\"\nspell_text[2][3] = \"c\"\nspell_text[2][2] = \"b\"\n", "S.txt");
    ASSERT_TRUE(out.ok()) << all_errors(out);
    DeitySpellBook b = spell_book_layout().decode(out.bytes);
    EXPECT_EQ(b.spell_text[1][2], "c");
    EXPECT_EQ(b.spell_text[1][1], "b");
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(dump_records(book_codec(), out.bytes, lines, error)) << error;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "spell_text[2][3] = \"c\""), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "spell_cost[5] = 0"), lines.end());

    const std::pair<const char*, const char*> faults[] = {
        {"spell_text[1][2] = \"a\"\nspell_text[1][2] = \"b\"", "S.txt:2: spell_text[1][2] is already set on line 1"},
        {"spell_text[3] = \"a\"", "S.txt:1: spell_text takes two indices: spell_text[1..5][1..3]"},
        {"spell_text[6][1] = \"a\"", "S.txt:1: index beyond 5"},
        {"spell_text[1][4] = \"a\"", "S.txt:1: index beyond 3"},
        {"spell_text[0][1] = \"a\"", "S.txt:1: bad index"},
        {"spell_text[1]2] = \"a\"", "S.txt:1: unexpected text after ]"},
        {"spell_name[1][1] = \"a\"", "S.txt:1: spell_name takes one index"},
        {"spell_cost[2] = 3000000000", "S.txt:1: spell_cost[2]: 3000000000 is outside"},
    };
    for (const auto& [source, expected] : faults) {
        SCOPED_TRACE(source);
        Compiled c = compile_records(book_codec(), source, "S.txt");
        ASSERT_FALSE(c.ok());
        EXPECT_EQ(c.errors[0].rfind(expected, 0), 0u) << c.errors[0];
    }
    // Two lines of one spell are two settings, not one set twice.
    EXPECT_TRUE(compile_records(book_codec(), "spell_text[1][2] = \"a\"\nspell_text[1][3] = \"b\"", "S.txt").ok());
}

TEST(ShippedSpells, TheDumpOfTheBuiltFileIsTheSourceAgain) {
    const std::string source = read_source("SPELLS.DAT.txt");
    Compiled built = compile_records(book_codec(), source, "SPELLS.DAT.txt", RecordCount::Many);
    ASSERT_TRUE(built.ok()) << all_errors(built);
    ASSERT_EQ(built.bytes.size(), kDeities * kSpellBookSize);

    std::vector<std::string> dumped;
    std::string error;
    ASSERT_TRUE(dump_records(book_codec(), built.bytes, dumped, error)) << error;
    std::vector<std::string> settings;  // the source without its comments and blank lines
    for (const auto& line : source_text::split_lines(source))
        if (!line.empty() && line.front() != '#') settings.push_back(line);
    EXPECT_EQ(dumped, settings);

    std::string text;
    for (const auto& l : dumped) text += l + "\n";
    Compiled again = compile_records(book_codec(), text, "dump", RecordCount::Many);
    ASSERT_TRUE(again.ok()) << all_errors(again);
    EXPECT_EQ(again.bytes, built.bytes);
}

// What a spell is for, as far as its price goes.
enum class Kind {
    Food,      // Create Food and Feast: their cost is also food given away
    Own,       // a boost of the caster's own realm
    Any,       // help for any realm
    Hostile,   // against another realm (Migration can be)
    Battle,    // battle only, paid for in mid-battle
    Heaviest,  // the dearest blows of all
    Idle,      // no spell behind it: Music's songs, Peace's fifth
};

struct ShippedSpell {
    const char* name;
    Kind kind;
};
using K = Kind;

// Every book in record order, the names letter for letter as the spells answer to them.
const std::pair<const char*, std::array<ShippedSpell, 5>> kBooks[] = {
    {"Animals", {{{"Create Food", K::Food}, {"Unseen Scouts", K::Hostile}, {"Camoflage", K::Own},
                  {"Savagry", K::Own}, {"Migration", K::Hostile}}}},
    {"Hunting", {{{"Feast", K::Food}, {"Stalk", K::Own}, {"Ambush", K::Own}, {"Trap", K::Own},
                  {"Subdue", K::Battle}}}},
    {"War", {{{"Armour of Salvation", K::Own}, {"Bloodlust", K::Own}, {"Battle Cry", K::Own},
              {"Siege", K::Hostile}, {"Siege II", K::Heaviest}}}},
    {"Peace", {{{"Protection", K::Any}, {"Peaceful Thinking", K::Any}, {"Aura of Peace", K::Any},
                {"Compromise", K::Battle}, {"Olive Branch", K::Idle}}}},
    {"Love", {{{"Admiration", K::Any}, {"Broken Heart", K::Hostile}, {"Charm", K::Hostile},
               {"Blind Love", K::Hostile}, {"Mating Call", K::Own}}}},
    {"Hate", {{{"Rejection", K::Hostile}, {"Rage", K::Hostile}, {"Hate", K::Any}, {"Revolt", K::Hostile},
               {"Loathe", K::Hostile}}}},
    {"Earth", {{{"Boulder", K::Hostile}, {"Tremors", K::Hostile}, {"Wall of Stone", K::Own},
                {"Earth Slide", K::Hostile}, {"Earth Quake", K::Hostile}}}},
    {"Air", {{{"Astral Spy", K::Hostile}, {"Uproot", K::Hostile}, {"Gale Thrust", K::Battle},
              {"Flush", K::Hostile}, {"Tornado", K::Hostile}}}},
    {"Water", {{{"Tidal Wave", K::Hostile}, {"Sink", K::Own}, {"Water of Life", K::Own}, {"Waterfall", K::Any},
                {"Flood", K::Hostile}}}},
    {"Fire", {{{"Flame", K::Hostile}, {"Altar Flame", K::Any}, {"Smoke Screen", K::Hostile},
               {"Wall of Fire", K::Own}, {"Volcano", K::Heaviest}}}},
    {"Life", {{{"Blessing", K::Any}, {"Halo", K::Any}, {"Regrowth", K::Any}, {"Rebirth", K::Any},
               {"Resurrection", K::Battle}}}},
    {"Death", {{{"Decay", K::Hostile}, {"Wither", K::Hostile}, {"Soul Strip", K::Hostile},
                {"Vampiric Hunger", K::Hostile}, {"NightShade", K::Hostile}}}},
    {"Disease", {{{"Rot", K::Hostile}, {"Weakness", K::Hostile}, {"Virus", K::Hostile},
                  {"Paralization", K::Hostile}, {"Mass Infection", K::Heaviest}}}},
    {"Gaming", {{{"Festival", K::Any}, {"Debt", K::Hostile}, {"Casino", K::Any}, {"War Games", K::Any},
                 {"Addiction", K::Hostile}}}},
    {"Sun", {{{"Sunshine", K::Any}, {"Golden Warmth", K::Any}, {"Luminance", K::Hostile},
              {"Sun Burn", K::Hostile}, {"Solar Flare", K::Heaviest}}}},
    {"Moon", {{{"Moonbeam", K::Battle}, {"Full Moon", K::Any}, {"Gravitational Pull", K::Battle},
               {"Lunar Boost", K::Any}, {"Lunar Blast", K::Hostile}}}},
    {"Music", {{{"Lullaby", K::Idle}, {"Ballad", K::Idle}, {"Serenade", K::Idle}, {"Madrigal", K::Idle},
                {"Lament", K::Idle}}}},
    {"Time", {{{"Confuse", K::Battle}, {"Slow", K::Battle}, {"Fast", K::Battle}, {"Time Stop", K::Battle},
               {"Accelerated Growth", K::Any}}}},
    {"Luck", {{{"Lucky Shot", K::Any}, {"Gamble", K::Any}, {"Knock on Wood", K::Any}, {"Good Luck", K::Any},
               {"Pure Luck", K::Any}}}},
    {"Curses", {{{"Miss", K::Hostile}, {"Witches", K::Hostile}, {"Bad Luck", K::Hostile},
                 {"Black Cat", K::Hostile}, {"Pure Unluck", K::Hostile}}}},
    {"Justice", {{{"Accusations", K::Hostile}, {"Sentence", K::Battle}, {"Crime Bust", K::Hostile},
                  {"Light of Truth", K::Any}, {"Judgement", K::Heaviest}}}},
    {"Disorder", {{{"Panic", K::Hostile}, {"Farming Disorder", K::Hostile}, {"Mining Disorder", K::Hostile},
                   {"Total Chaos", K::Heaviest}, {"Anarchy", K::Heaviest}}}},
    {"Health", {{{"Flourish", K::Any}, {"Healthy Relationship", K::Hostile}, {"Crop Dusting", K::Any},
                 {"Land Growth", K::Any}, {"Preservation", K::Any}}}},
};

TEST(ShippedSpells, RecordNIsTheBookOfDeityNWithItsSpellsInSlotOrder) {
    const auto books = shipped_spell_books();
    ASSERT_EQ(books.size(), static_cast<std::size_t>(kDeities));
    for (int deity = 1; deity <= kDeities; ++deity) {
        const DeitySpellBook& book = books[deity - 1];
        const auto& [name, spells] = kBooks[deity - 1];
        EXPECT_EQ(book.deity_name, deity_name(deity)) << "record " << deity - 1;
        ASSERT_EQ(book.deity_name, name);
        for (int k = 0; k < kBookSpells; ++k)
            EXPECT_EQ(book.spell_name[k], spells[k].name) << name << " slot " << k + 1;
        EXPECT_EQ(shipped_spell_names(name), std::vector<std::string>(book.spell_name.begin(), book.spell_name.end()));
    }
    EXPECT_TRUE(shipped_spell_names("Musik").empty());
}

TEST(ShippedSpells, EveryDescriptionFitsBesideItsNameAndInTheScreen) {
    for (const DeitySpellBook& book : shipped_spell_books()) {
        for (int k = 0; k < kBookSpells; ++k) {
            SCOPED_TRACE(book.deity_name + " / " + book.spell_name[k]);
            const auto& text = book.spell_text[k];
            // The menu shows "name: " and the first line on one row.
            EXPECT_LE(visible_length(book.spell_name[k]) + 2 + visible_length(text[0]), 79u);
            for (const std::string& line : text) {
                EXPECT_FALSE(strip_codes(line).empty());
                EXPECT_LE(visible_length(line), 79u);
                for (unsigned char c : line) EXPECT_TRUE(c >= 32 && c != 127) << "control byte " << int(c);
            }
        }
    }
}

TEST(ShippedSpells, CostsFollowTheScale) {
    std::map<Kind, std::vector<std::int32_t>> costs;
    const auto books = shipped_spell_books();
    ASSERT_EQ(books.size(), std::size(kBooks));
    for (std::size_t b = 0; b < books.size(); ++b) {
        for (int k = 0; k < kBookSpells; ++k) {
            const std::int32_t cost = books[b].spell_cost[k];
            EXPECT_GT(cost, 0) << books[b].spell_name[k];
            costs[kBooks[b].second[k].kind].push_back(cost);
        }
    }
    auto lowest = [&](Kind kind) { return *std::min_element(costs[kind].begin(), costs[kind].end()); };
    auto highest = [&](Kind kind) { return *std::max_element(costs[kind].begin(), costs[kind].end()); };
    for (Kind kind : {K::Food, K::Own, K::Any, K::Hostile, K::Battle})
        EXPECT_LT(highest(kind), lowest(K::Heaviest)) << "kind " << static_cast<int>(kind);
    EXPECT_LT(highest(K::Own), lowest(K::Hostile));
    EXPECT_LT(highest(K::Food), lowest(K::Own));
    // A new realm that started a battle still has the mana for a spell or two in it.
    EXPECT_LE(highest(K::Battle), GameSettings{}.start_mana / 3);
}

// The help's topic of each deity lists its book as the book spells it, in slot order.
TEST(ShippedSpells, EachDeitysHelpListsItsBook) {
    const std::vector<std::string> help = source_text::split_lines(read_source("GAME.HLP.txt"));
    for (const DeitySpellBook& book : shipped_spell_books()) {
        SCOPED_TRACE(book.deity_name);
        auto topic = std::find(help.begin(), help.end(), book.deity_name + ">");
        ASSERT_NE(topic, help.end());
        auto heading = std::find_if(topic, help.end(),
                                    [](const std::string& l) { return l.find("The Book of") != std::string::npos; });
        auto end = std::find(topic, help.end(), "<END");
        ASSERT_LT(heading, end);
        std::vector<std::string> listed;
        for (auto line = heading + 1; line != end; ++line) {
            if (!line->starts_with("  `%")) continue;
            const auto close = line->find("`7", 4);
            if (close != std::string::npos) listed.push_back(line->substr(4, close - 4));
        }
        EXPECT_EQ(listed, std::vector<std::string>(book.spell_name.begin(), book.spell_name.end()));
    }
}

// A game directory whose SPELLS.DAT holds two whole books and the start of a third.
struct BookFile : VisitHarness {
    BookFile() {
        first.deity_name = "Animals";
        first.spell_name[0] = "Create Food";
        second.deity_name = "Hunting";
        second.spell_name[1] = "Stalk";
        second.spell_cost[1] = 40;
        auto bytes = spell_book_layout().encode(first);
        auto more = spell_book_layout().encode(second);
        bytes.insert(bytes.end(), more.begin(), more.end());
        more.resize(kSpellBookSize / 2);
        bytes.insert(bytes.end(), more.begin(), more.end());
        game_dir.write_bytes(kSpellsFile, bytes);
    }
    DeitySpellBook first, second;
};

TEST(ReadSpellBook, GivesTheDeitysRecordOrAnEmptyBook) {
    BookFile h;
    const DeitySpellBook book = read_spell_book(h.visit, 2);
    EXPECT_EQ(book.deity_name, "Hunting");
    EXPECT_EQ(book.spell_name[1], "Stalk");
    EXPECT_EQ(book.spell_cost[1], 40);
    EXPECT_EQ(read_spell_book(h.visit, 1).spell_name[0], "Create Food");

    // Whatever was open before, a record that is not there opens no book at all.
    for (int deity : {3, 4, 23, 0, -1, 24, 32767, -32768}) {
        SCOPED_TRACE(deity);
        DeitySpellBook open = read_spell_book(h.visit, 2);
        open = read_spell_book(h.visit, deity);
        EXPECT_TRUE(open.deity_name.empty());
        EXPECT_TRUE(open.spell_name[1].empty());
        EXPECT_EQ(open.spell_cost[1], 0);
    }
}

TEST(ReadSpellBook, AGameWithoutSpellsDatStopsNamingIt) {
    VisitHarness h;
    try {
        read_spell_book(h.visit, 1);
        ADD_FAILURE() << "no error";
    } catch (const FatalFileError& e) {
        EXPECT_EQ(e.file(), kSpellsFile);
    }
}

TEST(ReadSpellBook, FindsTheFileWhateverItsCase) {
    BookFile h;
    std::filesystem::rename(h.dir.file(kSpellsFile), h.dir.file("spells.dat"));
    h.game_dir.begin_visit();  // renamed by hand between visits
    EXPECT_EQ(read_spell_book(h.visit, 2).deity_name, "Hunting");
}

int g_cast = 0;
void cast_first(Visit&, SpellCast&) { g_cast = 1; }
void cast_second(Visit&, SpellCast&) { g_cast = 2; }

TEST(SpellRegistry, FindsARoutineOnlyByItsBooksAndItsOwnExactName) {
    const BookSpell hunting[] = {{"Stalk", &cast_first}, {"Trap", &cast_second}};
    const BookSpell sun[] = {{"Stalk", &cast_second}};
    const SpellRegistry registry({{"Hunting", hunting}, {"Sun", sun}});
    EXPECT_EQ(registry.find_spell("Hunting", "Stalk"), &cast_first);
    EXPECT_EQ(registry.find_spell("Hunting", "Trap"), &cast_second);
    EXPECT_EQ(registry.find_spell("Sun", "Stalk"), &cast_second);  // the same name in another book is another spell
    const std::pair<const char*, const char*> unknown[] = {
        {"Hunting", "stalk"}, {"Hunting", "Stalk "}, {"Hunting", ""},     {"hunting", "Stalk"},
        {"Sun", "Trap"},      {"Music", "Lullaby"},  {"", "Stalk"},       {"Hunting", "Subdue"},
    };
    for (auto [book, spell] : unknown) EXPECT_EQ(registry.find_spell(book, spell), nullptr) << book << " / " << spell;
    ASSERT_NE(registry.find_book("Sun"), nullptr);
    EXPECT_EQ(registry.find_book("Sun")->spells.size(), 1u);
    EXPECT_EQ(registry.find_book("Music"), nullptr);
}

// A book row the menu could never reach, or two rows for one book, would leave spells uncast.
TEST(SpellRegistry, TheGamesBooksAreDeitiesOfTheTableEachOnce) {
    std::set<std::string_view> seen;
    for (const BookRoutines& book : spell_registry().books()) {
        EXPECT_NE(deity_number(book.deity), 0) << book.deity;
        EXPECT_NE(book.deity, "Music") << "Music's songs change nothing";
        EXPECT_TRUE(seen.insert(book.deity).second) << book.deity;
        std::set<std::string_view> names;
        for (const BookSpell& spell : book.spells) {
            EXPECT_NE(spell.routine, nullptr) << spell.name;
            EXPECT_TRUE(names.insert(spell.name).second) << book.deity << " / " << spell.name;
        }
    }
}

}  // namespace
}  // namespace vorth::test
