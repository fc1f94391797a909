#include <gtest/gtest.h>

#include "core/pick_player.h"
#include "core/realm_view.h"
#include "core/score_list.h"
#include "core/siege_store.h"
#include "game/crystal_prism.h"
#include "game/deity_list.h"
#include "game/exit_handler.h"
#include "game/suicide.h"
#include "support/feature_harness.h"

namespace vorth::test {
namespace {

PlayerRecord realm(const std::string& god, const std::string& land) {
    return living_realm(god + " Caller", god, land);
}

TEST(ScoreList, ListsEachRealmAndWritesItsDerivedNumbersBack) {
    FeatureHarness h;
    PlayerRecord strong = realm("Bors", "Borsland");
    strong.units = {10, 0, 2, 1, 0};  // offence 10 + 10 + 25, defence 10 + 2 + 20
    strong.land = 0;                  // listed with one acre, and stored so
    strong.gold = 1250;               // 45 + 32 + 1 + 12.5 rounds to 91
    strong.gift_owned[5] = 1;         // gift 6 adds 25
    put_realm(h.visit, 1, strong);
    PlayerRecord empty_land = realm("Cai", "Caiholm");
    empty_land.people = 0;  // nobody home, and no expedition
    put_realm(h.visit, 2, empty_land);
    put_realm(h.visit, 3, PlayerRecord{});  // a free slot: no row
    PlayerRecord travelling = realm("Dun", "Dunmere");
    travelling.people = 0;
    put_realm(h.visit, 4, travelling);
    SearchPartyRecord party;
    party.civilians = 30;
    party.party_units = {5, 0, 0, 0, 0};
    h.game_dir.write_bytes("SEARCH4.DAT", search_party_layout().encode(party));

    ASSERT_TRUE(h.run(" ", [&] { score_list(h.visit, true); }));
    auto s = h.screen();
    EXPECT_EQ(s->row_text(5), "###\xb3Kingdom Name      \xb3Ruler          \xb3Power        \xb3Land         \xb3People");
    EXPECT_EQ(s->row_text(6), "  1\xb3Quillmark         \xb3" "Ada            \xb3" "60           \xb3" "50           \xb3" "100");
    EXPECT_EQ(s->row_text(7), "  2\xb3" "Borsland          \xb3" "Bors           \xb3" "116          \xb3" "1            \xb3" "100");
    EXPECT_EQ(s->row_text(8), "  3\xb3" "Caiholm           \xb3" "Cai            \xb3" "60           \xb3" "DEAD         \xb3" "DEAD");
    EXPECT_EQ(s->row_text(9), "  5\xb3" "Dunmere           \xb3" "Dun            \xb3" "70           \xb3" "50           \xb3" "30");
    EXPECT_EQ(s->colour_at(6, 2), 8);
    EXPECT_EQ(s->colour_at(6, 5), 15);
    EXPECT_EQ(s->colour_at(6, 24), 10);

    const PlayerRecord stored = get_realm(h.visit, 1);
    EXPECT_EQ(stored.land, 1);
    EXPECT_EQ(stored.army_size, 13);
    EXPECT_EQ(stored.offence_rating, 45);
    EXPECT_EQ(stored.defence_rating, 32);
    EXPECT_EQ(stored.power, 91 + 25);
    EXPECT_EQ(stored.gold, 1250);  // nothing but the derived numbers and the acre
    // The expedition's soldiers count in the ratings, not in the army at home.
    const PlayerRecord away = get_realm(h.visit, 4);
    EXPECT_EQ(away.army_size, 0);
    EXPECT_EQ(away.offence_rating, 5);
}

// Soldiers at a siege count in their realm's ratings through the link its record holds, from that
// realm's own slot of the siege: a link to a siege it has no slot in, past the end of COMBAT.DAT or
// to none counts nobody.
TEST(ScoreList, CountsTroopsAtASiegeThroughTheRealmsLink) {
    struct Case {
        const char* what;
        std::int16_t link;
        double offence;  // infantry weigh 1, bowmen 5
    };
    const Case cases[] = {
        {"its own slot, the second of the siege", 1, 7 + 3 + 5 * 2},
        {"a siege it has no slot in", 0, 0},
        {"past the end of the file", 2, 0},
        {"no siege", kNone, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureHarness h;
        PlayerRecord besieger = realm("Bors", "Borsland");
        besieger.siege_index = c.link;
        put_realm(h.visit, 1, besieger);
        SiegeRecord other;
        other.defender = 3;
        other.participant[0] = 2;
        other.siege_units[0] = {40, 0, 0, 0, 0};
        SiegeRecord siege;
        siege.defender = 3;
        siege.participant[0] = 2;
        siege.siege_units[0] = {100, 0, 0, 0, 0};
        siege.participant[1] = 1;
        siege.siege_units[1] = {7, 0, 2, 0, 0};
        siege.reinforcements[1] = {3, 0, 0, 0, 0};
        std::vector<std::uint8_t> file = siege_record_layout().encode(other);
        const auto second = siege_record_layout().encode(siege);
        file.insert(file.end(), second.begin(), second.end());
        h.game_dir.write_bytes(kCombatFile, file);

        ASSERT_TRUE(h.run(" ", [&] { score_list(h.visit, false); }));
        const PlayerRecord stored = get_realm(h.visit, 1);
        EXPECT_EQ(stored.offence_rating, c.offence);
        EXPECT_EQ(stored.army_size, 0);  // none of them is at home
    }
}

// Power, land and people with their thousands commas, each padded to its column, from a few
// digits to as many as the record's numbers and an expedition's add up to.
TEST(ScoreList, WideNumbersKeepTheirCommasAndColumns) {
    struct Case {
        std::int32_t land, gold, people, civilians;
        const char* row;
    };
    const Case cases[] = {
        {1234, 0, 999, 0, "1,234        \xb3" "1,234        \xb3" "999"},
        {1'000'000, 123'456'789, 1'000'000, 0, "2,234,568    \xb3" "1,000,000    \xb3" "1,000,000"},
        {2'147'483'647, 2'147'483'647, 2'147'483'647, 2'147'483'647,
         "2,168,958,483\xb3" "2,147,483,647\xb3" "4,294,967,294"},
    };
    FeatureHarness h;
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        PlayerRecord r = realm("God" + std::to_string(i), "Land" + std::to_string(i));
        r.land = c.land;
        r.gold = c.gold;
        r.people = c.people;
        put_realm(h.visit, i + 1, r);
        if (c.civilians > 0) {
            SearchPartyRecord party;
            party.civilians = c.civilians;
            h.game_dir.write_bytes(search_file_name(i + 1), search_party_layout().encode(party));
        }
    }
    ASSERT_TRUE(h.run(" ", [&] { score_list(h.visit, false); }));
    auto s = h.screen();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].row);
        const std::string text = s->row_text(7 + i);
        ASSERT_GE(text.size(), 39u) << s->dump();
        EXPECT_EQ(text.substr(39), cases[i].row);
    }
}

// The list writes back a realm's derived numbers and nothing else: every other byte of every record,
// the fields it never reads included, stays as it was, and a realm whose numbers were current is
// left alone.
TEST(ScoreList, RewritesOnlyTheDerivedNumbers) {
    FeatureHarness h;
    PlayerRecord stale = realm("Bors", "Borsland");
    stale.units = {10, 0, 2, 1, 0};
    stale.enchantment_name[3] = "Full Moon";
    stale.weapon_name = "Axe";
    stale.upset_turns = 7;
    put_realm(h.visit, 1, stale);
    PlayerRecord current = realm("Cai", "Caiholm");
    current.armour_name = "Mail";
    recompute_army(current, {}, {});
    current.power = realm_power(current);
    put_realm(h.visit, 2, current);
    const std::string before = h.dir.read("PLAYER.DAT");

    ASSERT_TRUE(h.run(" ", [&] { score_list(h.visit, false); }));
    const std::string after = h.dir.read("PLAYER.DAT");
    ASSERT_EQ(after.size(), before.size());
    const auto& layout = player_record_layout();
    std::vector<std::pair<std::size_t, std::size_t>> derived;
    for (const char* name : {"army_size", "land", "power", "defence_rating", "offence_rating"})
        derived.emplace_back(layout.find(name)->offset, layout.find(name)->size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::size_t record = i / kPlayerRecordSize, at = i % kPlayerRecordSize;
        bool may_change = record != 2;  // the caller's own realm, 0, is out of date too
        if (may_change) {
            may_change = false;
            for (const auto& [offset, size] : derived) may_change = may_change || (at >= offset && at < offset + size);
        }
        if (!may_change) {
            ASSERT_EQ(after[i], before[i]) << "record " << record << " byte " << at;
        }
    }
    EXPECT_NE(after.substr(kPlayerRecordSize, kPlayerRecordSize), before.substr(kPlayerRecordSize, kPlayerRecordSize));
    EXPECT_EQ(get_realm(h.visit, 1).enchantment_name[3], "Full Moon");
    EXPECT_EQ(get_realm(h.visit, 1).army_size, 13);
}

TEST(ScoreList, MarksWhoPlayedTodayAndPausesEveryTwentyRows) {
    FeatureHarness h;
    for (int n = 1; n < 45; ++n) {
        PlayerRecord r = realm("God" + std::to_string(n), "Land" + std::to_string(n));
        r.visited_today = n == 2 ? 1 : 0;
        put_realm(h.visit, n, r);
    }
    h.visit.day_name = "Tuesday";
    ASSERT_TRUE(h.run("    ", [&] { score_list(h.visit, false); }));
    EXPECT_EQ(h.count("<MORE>"), 3u);  // after rows 20 and 40, and at the end
    EXPECT_NE(h.text().find("* 3\xb3Land2 "), std::string::npos);
    EXPECT_EQ(h.count("*"), 1u);

    FeatureHarness other_day;
    put_realm(other_day.visit, 1, [] {
        PlayerRecord r = realm("Eir", "Eirvale");
        r.visited_today = 1;
        return r;
    }());
    other_day.visit.day_name = "Monday";  // the flag is yesterday's
    ASSERT_TRUE(other_day.run(" ", [&] { score_list(other_day.visit, false); }));
    EXPECT_EQ(other_day.count("*"), 0u);
}

// The first byte below 32 (or 127) in what was sent that the door itself did not put there, as a
// readable note; empty when there is none. The door's own are line ends, and in ANSI mode the
// sequences it draws with (colours, moves, clearing the line, clearing the screen and homing), in
// plain mode the form feed and backspaces it stands them in with.
std::string foreign_control_byte(const std::string& sent, bool ansi) {
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto b = static_cast<unsigned char>(sent[i]);
        if (b >= 32 && b != 127) continue;
        if (b == '\r' || b == '\n') continue;
        if (!ansi && (b == '\f' || b == '\b')) continue;
        if (ansi && b == 27 && i + 1 < sent.size() && sent[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < sent.size() && ((sent[end] >= '0' && sent[end] <= '9') || sent[end] == ';')) ++end;
            const std::string sequence = sent.substr(i, end + 1 - i);
            const char final_byte = end < sent.size() ? sent[end] : '\0';
            const bool clears = sequence == "\x1b[2J" && sent.compare(end + 1, 3, "\x1b[H") == 0;
            if (final_byte == 'm' || final_byte == 'H' || final_byte == 'K' || clears) {
                i = end;
                continue;
            }
            return "the sequence ESC" + sequence.substr(1) + " at byte " + std::to_string(i);
        }
        return "byte " + std::to_string(b) + " at byte " + std::to_string(i);
    }
    return {};
}

TEST(ScoreList, NamesFromTheFileCannotWorkTheViewersTerminal) {
    for (bool ansi : {true, false}) {
        SCOPED_TRACE(ansi ? "ANSI" : "plain");
        FeatureHarness h;
        h.set_ansi(ansi);
        // A damaged or hand-edited PLAYER.DAT: a title change, a screen clear, a request for the
        // cursor's place (the viewer's terminal would type its answer into their session) and a
        // shift to the line-drawing set.
        PlayerRecord hostile = realm("Evil\x1b[2J\x1b[6n", "\x1b]0;pwned\x07Mordor\x0e");
        put_realm(h.visit, 1, hostile);
        ASSERT_TRUE(h.run(" ", [&] { score_list(h.visit, false); }));
        EXPECT_EQ(foreign_control_byte(h.line.output, ansi), "");
        EXPECT_EQ(h.line.output.find('\x7f'), std::string::npos);
        // What is left of the names is shown, and the columns after them stay in their place.
        auto s = h.screen();
        const int row = s->find_row("Evil[2J[6n");
        ASSERT_NE(row, 0) << s->dump();
        EXPECT_EQ(s->row_text(row), "  2\xb3]0;pwnedMordor    \xb3" "Evil[2J[6n     \xb3" "60           \xb3" "50           \xb3"
                                    "100");
    }
}

TEST(ScoreList, AnEmptyGame) {
    VisitHarness h;
    h.set_ansi(true);
    h.type(" ");
    score_list(h.visit, true);
    EXPECT_EQ(h.screen()->row_text(5), std::string(22, ' ') + "No Scores as of yet!  No players!");
    EXPECT_FALSE(h.game_dir.exists("PLAYER.DAT"));
}

TEST(RealmView, AlignmentNames) {
    const std::pair<int, const char*> cases[] = {
        {-1, ""},         {0, "`4Demonic"}, {1, "Evil"},      {19, "Evil"},         {20, "Cruel"},
        {39, "Cruel"},    {40, "Naughty"},  {49, "Naughty"},  {50, "Neutral"},      {51, "Nice"},
        {60, "Nice"},     {61, "Kindhearted"}, {80, "Kindhearted"}, {81, "Good"},  {99, "Good"},
        {100, "`%Saintly"}, {101, ""},
    };
    for (const auto& [a, name] : cases) EXPECT_EQ(alignment_name(a), name) << a;
}

struct Picked {
    std::optional<int> number;
    bool finished;
};

Picked pick(FeatureHarness& h, const std::string& keys, bool allow_self = false) {
    std::optional<int> n;
    const bool finished = h.run(keys, [&] { n = pick_player(h.visit, allow_self); });
    return {n, finished};
}

class Picker : public testing::Test {
protected:
    void SetUp() override {
        put_realm(h.visit, 1, realm("Bors", "Borsland"));
        PlayerRecord dead = realm("Cai", "Caiholm");
        dead.people = 0;
        put_realm(h.visit, 2, dead);
        PlayerRecord nameless = realm("Dun", "Dunmere");
        nameless.user_name.clear();
        put_realm(h.visit, 3, nameless);
    }
    FeatureHarness h;
};

TEST_F(Picker, ReturnsAConfirmedLivingRealm) {
    Picked p = pick(h, "2\r\r");
    EXPECT_EQ(p.number, 1);
    EXPECT_EQ(h.visit.target.god_name, "Bors");
    EXPECT_TRUE(h.shown("Are you certain?  You picked Bors ?  (Y/n)"));
}

TEST_F(Picker, AsksAgainSilentlyForAnythingButALivingCompleteRealm) {
    for (const char* answer : {"0", "9", "4", "-1", "2x", "99999999999", "two"}) {
        SCOPED_TRACE(answer);
        FeatureHarness fresh;
        put_realm(fresh.visit, 1, realm("Bors", "Borsland"));
        put_realm(fresh.visit, 3, [] {
            PlayerRecord r = realm("Dun", "Dunmere");
            r.user_name.clear();
            return r;
        }());
        Picked p = pick(fresh, std::string(answer) + "\rq\r");
        EXPECT_TRUE(p.finished);
        EXPECT_FALSE(p.number);
        EXPECT_EQ(fresh.count("Enter player"), 2u);
        EXPECT_FALSE(fresh.shown("Are you certain"));
    }
}

TEST_F(Picker, RefusesTheCallerAndTheDeadAndAsksAgain) {
    Picked p = pick(h, "1\ry3\ry2\ry");
    EXPECT_EQ(p.number, 1);
    EXPECT_TRUE(h.shown("Cannot Pick Yourself!"));
    EXPECT_TRUE(h.shown("That Player is DEAD!"));
    EXPECT_EQ(h.count("Enter player"), 3u);

    FeatureHarness self;
    EXPECT_EQ(pick(self, "1\ry", true).number, 0);
}

TEST_F(Picker, ListsQuitsAndDeclines) {
    Picked listed = pick(h, "l\r q\r");
    EXPECT_FALSE(listed.number);
    EXPECT_TRUE(h.shown("Player Scores"));
    EXPECT_EQ(h.count("Enter player"), 2u);

    for (const char* keys : {"\r", "QUIT\r", "q\r", "2\rn"}) {
        SCOPED_TRACE(keys);
        FeatureHarness f;
        put_realm(f.visit, 1, realm("Bors", "Borsland"));
        Picked p = pick(f, keys);
        EXPECT_TRUE(p.finished);
        EXPECT_FALSE(p.number);
    }
}

TEST(DeityList, ShowsEveryRealmsDeityAndAlignment) {
    FeatureHarness h;
    h.visit.player.alignment = 100;
    PlayerRecord other = realm("Bors", "Borsland");
    other.deity = 3;
    other.alignment = 0;
    put_realm(h.visit, 4, other);
    ASSERT_TRUE(h.run(" ", [&] { deity_list(h.visit); }));
    auto s = h.screen();
    EXPECT_EQ(s->row_text(5), "###\xb3Kingdom Name        \xb3Ruler               \xb3" "Deity       \xb3" "Alignment");
    // The caller's realm was saved first, so its alignment shows as it is now.
    EXPECT_EQ(s->row_text(6), "  1\xb3Quillmark           \xb3" "Ada                 \xb3" "Animals     \xb3" "Saintly");
    EXPECT_EQ(s->row_text(7), "  5\xb3" "Borsland            \xb3" "Bors                \xb3" "War         \xb3" "Demonic");
    EXPECT_EQ(s->colour_at(7, 62), 4);
    EXPECT_EQ(s->colour_at(6, 62), 15);
}

TEST(Suicide, TakesThreeYesAnswers) {
    for (const char* keys : {"n", "\r", "yn", "yyn", "yy\r"}) {
        SCOPED_TRACE(keys);
        FeatureHarness h;
        EXPECT_TRUE(h.run(keys, [&] { suicide(h.visit); }));
        EXPECT_EQ(get_realm(h.visit, 0).god_name, "Ada");
    }
    FeatureHarness h;
    bool quit = false;
    h.run("yyy ", [&] {
        try {
            suicide(h.visit);
        } catch (const VisitQuit&) {
            quit = true;
        }
    });
    EXPECT_TRUE(quit);
    EXPECT_TRUE(h.shown("One moment....  Updating Player Records."));
    exit_handler(h.visit);  // as the program's end runs it: the realm must stay erased
    EXPECT_TRUE(is_free(get_realm(h.visit, 0)));
}

TEST(CrystalPrism, TurnsPeopleIntoGoods) {
    struct Case {
        const char* keys;
        std::int32_t PlayerRecord::*store;
    };
    using P = PlayerRecord;
    // The last key reads the result: the menu would clear it otherwise.
    const Case cases[] = {{"19\ry ", &P::mana},          {"29\ry ", &P::gold},  {"39\ry ", &P::extra_armour},
                          {"49\ry ", &P::extra_weapons}, {"59\ry ", &P::food}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        FeatureHarness h;
        const PlayerRecord before = h.visit.player;
        ASSERT_TRUE(h.run(c.keys, [&] { crystal_prism(h.visit); }));
        EXPECT_EQ(h.visit.player.people, before.people - 9);
        EXPECT_EQ(h.visit.player.*c.store, before.*c.store + 4);  // 9 div 2
        EXPECT_EQ(h.visit.player.alignment, before.alignment - 10);
        EXPECT_TRUE(h.shown("The deed is done.  Alignment drops by 10."));
    }
    for (const char* keys : {"q", "\r", "10\r", "19\rn", "19\r\r", "1500\r\rn"}) {
        SCOPED_TRACE(keys);
        FeatureHarness h;
        const PlayerRecord before = h.visit.player;
        ASSERT_TRUE(h.run(keys, [&] { crystal_prism(h.visit); }));
        EXPECT_EQ(h.visit.player.people, before.people);
        EXPECT_EQ(h.visit.player.mana, before.mana);
    }
}

}  // namespace
}  // namespace vorth::test
