// Search parties at the caller's terminal: sending one, the refusals, the report of a turn, a
// band of the wild, and a party that never left.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/realm_roll.h"
#include "core/siege_store.h"
#include "military/enemy_record.h"
#include "military/expedition_disaster.h"
#include "military/expedition_menu.h"
#include "military/expedition_report.h"
#include "military/monster_fight.h"
#include "support/feature_harness.h"

namespace vorth::test {
namespace {

PlayerRecord fitting_realm() {
    PlayerRecord p = living_realm("Ada Quill", "Ada", "Quillmark");
    p.units = {0, 30, 0, 0, 0};
    p.people = 500;
    p.gold = 1000;
    p.food = 2000;
    p.land = 60;
    p.turns_left = 5;
    p.support = 50;
    return p;
}

class Expedition : public FeatureHarness {
public:
    explicit Expedition(PlayerRecord me = fitting_realm()) : FeatureHarness(me) {
        visit.battle_pace_ms = 0;
        line.polls_see_no_keys = true;  // the keys typed are for the prompts, not the battle
        // The bands as they ship, under the name the game's own data gives them.
        std::filesystem::copy_file(std::string(VORTH_BIN_DIR) + "/game/ENEMY.DAT", dir.path() + "/enemy.DAT");
        game_dir.begin_visit();  // installed before the caller comes
    }
    void put_party(const SearchPartyRecord& p) {
        game_dir.write_bytes(search_file_name(0), search_party_layout().encode(p));
        visit.search_party = p;
    }
    bool party_file() const { return game_dir.exists(search_file_name(0)); }
    SearchPartyRecord party_on_disk() { return load_search_party(visit, 0); }
};

SearchPartyRecord calvary_party() {
    SearchPartyRecord p;
    p.party_units = {0, 20, 0, 0, 0};
    p.civilians = 60;
    p.money = 50;
    p.food = 300;
    p.turns_planned = p.quest_turns_left = 5;
    p.escort_size = 20;
    return p;
}

TEST(ExpeditionMenu, SendsAPartyAndTakesItsAmountsFromTheRealm) {
    Expedition h;
    const bool finished = h.run("1220\r660\r750\r8300\rd12\r5\ry q",
                                [&] { EXPECT_FALSE(expedition_menu(h.visit)); });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(h.shown("This party needs an escort of at least 12 soldiers."));
    EXPECT_TRUE(h.shown("This party needs at least 2.00 gold pieces/turn"));
    EXPECT_TRUE(h.shown("Your party can survive up to 11 days with the current provisions."));
    EXPECT_EQ(h.count("How many turns will your party be questing [MAX: 11]?"), 2u);  // 12 is asked again
    EXPECT_TRUE(h.shown("Party Sent!"));
    const PlayerRecord realm = get_realm(h.visit, 0);
    EXPECT_EQ(realm.units[1], 10);
    EXPECT_EQ(realm.people, 440);
    EXPECT_EQ(realm.gold, 950);
    EXPECT_EQ(realm.food, 1700);
    const SearchPartyRecord party = h.party_on_disk();
    EXPECT_EQ(party.party_units[1], 20);
    EXPECT_EQ(party.civilians, 60);
    EXPECT_EQ(party.money, 50);
    EXPECT_EQ(party.food, 300);
    EXPECT_EQ(party.turns_planned, 5);
    EXPECT_EQ(party.quest_turns_left, 5);
    EXPECT_EQ(party.escort_size, 20);
}

TEST(ExpeditionMenu, RefusalsLeaveTheRealmAlone) {
    struct Case {
        const char* what;
        std::string keys;
        const char* message;
        bool siege;
    };
    const Case cases[] = {
        {"no civilians", "1220\rd ", "You either need civilians or a bigger escort to provide them with.", false},
        {"no gold", "1220\r660\r8300\rd ", "Your party won't last a day!  You need more food and/or money!",
         false},
        {"food before anyone", "18300\r ", "Hire people before you add food!", false},
        {"a siege at the gates", "1 ", "Cannot send Party out!  You are engaged in a siege right now!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRecord me = fitting_realm();
        if (c.siege) me.besieged_by = 2;
        Expedition h(me);
        if (c.siege) {
            SiegeRecord siege;
            siege.defender = 0;
            siege.participant[0] = 2;
            siege.distance = 3;
            write_siege(h.visit, siege, 2);
        }
        h.run(c.keys + "q q", [&] { expedition_menu(h.visit); });
        EXPECT_TRUE(h.shown(c.message)) << h.text();
        EXPECT_FALSE(h.shown("Party Sent!"));
        EXPECT_EQ(h.visit.search_party.food, 0) << h.text();
        EXPECT_FALSE(h.party_file());
        const PlayerRecord realm = get_realm(h.visit, 0);
        EXPECT_EQ(realm.units, me.units);
        EXPECT_EQ(realm.people, 500);
        EXPECT_EQ(realm.gold, 1000);
        EXPECT_EQ(realm.food, 2000);
    }
}

TEST(ExpeditionMenu, ALinkToASiegeThatIsOverIsClearedAndThePartyMaySetOut) {
    PlayerRecord me = fitting_realm();
    me.besieged_by = 2;
    Expedition h(me);
    SiegeRecord over;  // free: its defender is -1
    over.distance = 3;
    write_siege(h.visit, over, 2);
    h.run("1q q", [&] { expedition_menu(h.visit); });
    EXPECT_FALSE(h.shown("Cannot send Party out!"));
    EXPECT_EQ(get_realm(h.visit, 0).besieged_by, -1);
}

TEST(ExpeditionMenu, AQuestNoLongerThanSixteenBitsHold) {
    PlayerRecord rich = fitting_realm();
    rich.food = 2'000'000'000;
    rich.gold = 2'000'000'000;
    Expedition h(rich);
    h.run("1210\r650\r71000000\r81000000\rd40000\r32767\ry q", [&] { expedition_menu(h.visit); });
    EXPECT_EQ(h.count("[MAX: 32,767]"), 2u);
    EXPECT_EQ(h.party_on_disk().quest_turns_left, 32767);
}

TEST(ExpeditionMenu, AQuitSetUpNeverComesHome) {
    Expedition h;
    // A file left from a quest long over, and a set-up filled in and quit.
    SearchPartyRecord stale = calvary_party();
    stale.quest_turns_left = 0;
    h.game_dir.write_bytes(search_file_name(0), search_party_layout().encode(stale));
    h.run("1220\r660\r750\r8300\rq 3y q", [&] { expedition_menu(h.visit); });
    EXPECT_TRUE(h.shown("NO SEARCH PARTY OUT!"));
    expedition_turn_report(h.visit, false, false);
    const PlayerRecord& realm = h.visit.player;
    EXPECT_EQ(realm.units[1], 30);
    EXPECT_EQ(realm.people, 500);
    EXPECT_EQ(realm.gold, 1000);
    EXPECT_EQ(realm.food, 2000);
    EXPECT_FALSE(h.party_file());
}

TEST(ExpeditionMenu, StatisticsAndRecall) {
    Expedition h;
    h.put_party(calvary_party());
    h.run("2 3y q", [&] { expedition_menu(h.visit); });
    EXPECT_TRUE(h.shown("Calvary        : 20"));
    EXPECT_TRUE(h.shown("The Party will return in 5 turns."));
    EXPECT_FALSE(h.party_file());
    const PlayerRecord realm = get_realm(h.visit, 0);
    EXPECT_EQ(realm.units[1], 50);
    EXPECT_EQ(realm.people, 560);
    EXPECT_EQ(realm.gold, 1050);
    EXPECT_EQ(realm.food, 2300);
}

TEST(ExpeditionReport, TheRealmExpands) {
    Expedition h;
    h.put_party(calvary_party());
    h.visit.random.script({9});  // d = 10
    h.run("   ", [&] { expedition_turn_report(h.visit, false, false); });
    EXPECT_TRUE(h.shown("Realm Expansion Report"));
    EXPECT_TRUE(h.shown("You have 4 turns left of questing."));
    EXPECT_TRUE(h.shown("4 Land, however, 4 People leave"));
    EXPECT_EQ(h.visit.player.land, 64);
    EXPECT_EQ(h.visit.player.people, 504);
    const SearchPartyRecord party = h.party_on_disk();
    EXPECT_EQ(party.civilians, 56);
    EXPECT_EQ(party.food, 275);
    EXPECT_EQ(party.money, 48);
    EXPECT_EQ(party.quest_turns_left, 4);
}

TEST(ExpeditionReport, AnUnescortedPartyIsRobbedAndComesHome) {
    Expedition h;
    SearchPartyRecord p;
    p.civilians = 60;
    p.money = 40;
    p.food = 100;
    p.turns_planned = p.quest_turns_left = 5;
    h.put_party(p);
    h.visit.random.script({2, 30});  // d = 3: a band; draw 31: band 3
    h.run("   ", [&] { expedition_turn_report(h.visit, false, false); });
    EXPECT_TRUE(h.shown("Enemy Encounter!"));
    EXPECT_TRUE(h.shown("The Black Legion, deserters of a fallen empire attacks!"));
    EXPECT_TRUE(h.shown("30 people!"));
    EXPECT_TRUE(h.shown("All Money and Food!"));
    EXPECT_FALSE(h.party_file());
    EXPECT_EQ(get_realm(h.visit, 0).people, 530);
    EXPECT_EQ(h.visit.player.gold, 1000);
    EXPECT_EQ(h.visit.player.food, 2000);
}

TEST(ExpeditionReport, TheDaysLastTurnBringsThePartyHome) {
    PlayerRecord me = fitting_realm();
    me.turns_left = 1;
    Expedition h(me);
    h.put_party(calvary_party());
    h.visit.random.script({9});
    h.run("   ", [&] { expedition_turn_report(h.visit, false, false); });
    EXPECT_FALSE(h.party_file());
    EXPECT_EQ(h.visit.player.units[1], 50);
    EXPECT_EQ(h.visit.player.people, 560);  // the 56 still out and the 4 settlers
}

TEST(ExpeditionReport, AHangUpKeepsThePartyAndTheRealmAsOne) {
    Expedition h;
    SearchPartyRecord last = calvary_party();
    last.quest_turns_left = 1;
    h.put_party(last);
    h.visit.random.script({9});
    // The caller goes at the expansion's prompt, after the last questing turn was counted.
    EXPECT_FALSE(h.run(" ", [&] { expedition_turn_report(h.visit, false, false); }));
    EXPECT_FALSE(h.party_file());
    EXPECT_EQ(h.visit.player.units[1], 50);
    EXPECT_EQ(h.visit.player.people, 560);
    EXPECT_EQ(h.visit.player.land, 64);
}

TEST(MonsterFight, AWonFightBringsTheBandsLoot) {
    Expedition h;
    SearchPartyRecord party;
    party.party_units = {0, 50, 0, 0, 0};
    EnemyRecord band;
    band.enemy_name = "Ducks";
    band.enemy_unit_name = {"Ducklings", "Drakes", "Quackers", "Old Duck", "Geese"};
    band.enemy_units = {10, 1, 1, 1, 1};
    band.enemy_attack = {2, 1, 1, 1, 1};
    band.enemy_defence = {1, 0, 0, 0, 0};
    h.visit.random.script({});
    int key = 0;
    h.run("f    ", [&] { key = expedition_combat(h.visit, party, band, 9); });
    EXPECT_NE(key, 'R');
    EXPECT_TRUE(h.shown("34 Gold")) << h.text();
    const auto& asked = h.visit.random.ranges_asked();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[asked.size() - 2], 24);
    EXPECT_EQ(asked.back(), 10);
    EXPECT_EQ(h.visit.player.support, 53);
    EXPECT_EQ(h.visit.player.gold, 1034);
    EXPECT_EQ(party.escort_size, static_cast<double>(party.party_units[1]));
    EXPECT_TRUE(h.shown("Quackers"));
}

TEST(PlayerStore, AnErasedRealmsPartyGoesWithIt) {
    Expedition h;
    put_realm(h.visit, 1, living_realm("Bo Reed", "Bo", "Reedland"));
    put_realm(h.visit, 2, living_realm("Cy Moss", "Cy", "Mossland"));
    h.game_dir.write_bytes(search_file_name(1), search_party_layout().encode(calvary_party()));
    h.game_dir.write_bytes(search_file_name(2), search_party_layout().encode(calvary_party()));
    const PlayerRecord bo = get_realm(h.visit, 1);
    HeldRealm held{1, bo, bo};
    erase_player(h.visit, held);
    EXPECT_FALSE(h.game_dir.exists(search_file_name(1)));
    // A free slot found at the login scan has its party cleared too.
    PlayerRecord cy = get_realm(h.visit, 2);
    cy.user_name.clear();
    cy.god_name.clear();
    cy.realm_name.clear();
    put_realm(h.visit, 2, cy);
    find_caller(h.visit, "Nobody Here");
    EXPECT_FALSE(h.game_dir.exists(search_file_name(2)));
}

}  // namespace
}  // namespace vorth::test

namespace vorth::test {
namespace {

TEST(ExpeditionDisaster, EachStrikesOnlyWhatThePartyHas) {
    struct Case {
        const char* what;
        std::int64_t kind;  // the draw of 1..5, less one
        SearchPartyRecord before;
        SearchPartyRecord after;
        const char* shows;
    };
    SearchPartyRecord armed = calvary_party();
    armed.party_units = {9, 20, 3, 0, 0};
    armed.escort_size = 32;
    SearchPartyRecord plagued = armed;
    plagued.party_units = {6, 13, 2, 0, 0};  // the draws are the most each may take
    plagued.civilians = 40;
    plagued.escort_size = 21;
    SearchPartyRecord starving = calvary_party();
    starving.food = 0;
    SearchPartyRecord robbed = calvary_party();
    robbed.money = 33;
    SearchPartyRecord deserted = armed;
    deserted.party_units = {7, 16, 2, 0, 0};
    deserted.civilians = 48;
    deserted.escort_size = 25;
    const Case cases[] = {
        {"plague", 0, armed, plagued, "The rest of the turn is spent recovering."},
        {"rats find no food to eat", 1, starving, starving, "0 Food has been lost!"},
        {"desertion", 2, armed, deserted, "The following have left your party."},
        {"thievery", 3, calvary_party(), robbed, "17 gold has gone missing!"},
        {"weather", 4, calvary_party(), calvary_party(), "Your party has encountered terrible weather."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Expedition h;
        h.visit.search_party = c.before;
        // The kind of disaster, then every share drawn as large as it may be.
        h.visit.random.script({c.kind, 1000, 1000, 1000, 1000, 1000, 1000});
        h.run("", [&] { expedition_disaster(h.visit); });
        EXPECT_TRUE(h.shown(c.shows)) << h.text();
        const SearchPartyRecord& p = h.visit.search_party;
        EXPECT_EQ(p.party_units, c.after.party_units);
        EXPECT_EQ(p.civilians, c.after.civilians);
        EXPECT_EQ(p.food, c.after.food);
        EXPECT_EQ(p.money, c.after.money);
        EXPECT_EQ(p.escort_size, c.after.escort_size);
    }
}

}  // namespace
}  // namespace vorth::test
