#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "core/deities.h"
#include "core/player_store.h"
#include "core/realm_roll.h"
#include "core/siege_store.h"
#include "platform/file_error.h"
#include "support/door_harness.h"
#include "support/realms.h"

namespace vorth::test {
namespace {

TEST(PlayerStore, RecordsReadBackFieldForField) {
    VisitHarness h;
    PlayerRecord p = living_realm("Ada Quill", "`4Zeus", "Thunderhold");
    p.enchantment_name[3] = "Plague";
    p.treaty_partner[9][4] = 2;
    p.casting_investment = 12345.5;
    put_realm(h.visit, 2, p);
    EXPECT_EQ(player_count(h.game_dir), 3);
    PlayerRecord back = get_realm(h.visit, 2);
    EXPECT_EQ(player_record_layout().encode(back), player_record_layout().encode(p));
    EXPECT_THROW(get_realm(h.visit, 3), FatalFileError);
    PlayerRecord gap;
    EXPECT_FALSE(read_realm(h.visit, gap, 0));  // the records before it are free
}

TEST(PlayerStore, SaveWritesAndRereadsTheCallersRealm) {
    VisitHarness h;
    put_realm(h.visit, 0, living_realm("Ada Quill", "Zeus", "Thunderhold"));
    h.visit.player_held = hold_player(h.visit, 0);
    h.visit.player_number = 0;
    h.visit.player.gold = -50;  // the market left it short
    h.visit.player.casting_investment = 0.1;  // more bits than the record keeps of it
    save_player(h.visit);
    EXPECT_EQ(h.visit.player.gold, 0);
    const PlayerRecord disk = get_realm(h.visit, 0);
    EXPECT_EQ(disk.gold, 0);
    // What the visit holds afterwards is what any read of the record finds, reals as stored.
    EXPECT_NE(disk.casting_investment, 0.1);
    EXPECT_EQ(h.visit.player.casting_investment, disk.casting_investment);
    EXPECT_EQ(h.visit.player_held.base.casting_investment, disk.casting_investment);
}

// A caller who hangs up at a menu having changed nothing must not cost the node a write on the way
// out; one who changed something, or found the disk changed by another node, still gets it stored.
TEST(PlayerStore, ASaveThatChangesNothingWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(VisitHarness&)> meanwhile;
        bool written;
    } cases[] = {
        {"nothing changed", [](VisitHarness&) {}, false},
        {"the caller's gold changed", [](VisitHarness& h) { h.visit.player.gold += 10; }, true},
        {"another node changed it, the caller did not", [](VisitHarness& h) {
             update_player(h.visit, 0, [](PlayerRecord& r) { r.food += 5; return true; });
         }, false},
        {"a change the caller undid", [](VisitHarness& h) {
             h.visit.player.land += 3;
             h.visit.player.land -= 3;
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VisitHarness h;
        put_realm(h.visit, 0, living_realm("Ada Quill", "Zeus", "Thunderhold"));
        h.visit.player_held = hold_player(h.visit, 0);
        h.visit.player_number = 0;
        c.meanwhile(h);
        // Back-dated, so that any write at all shows in the file's time.
        const std::string file = h.dir.file("PLAYER.DAT");
        const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        std::filesystem::last_write_time(file, long_ago);
        const std::string before = h.dir.read("PLAYER.DAT");
        save_player(h.visit);
        EXPECT_EQ(std::filesystem::last_write_time(file) != long_ago, c.written);
        EXPECT_EQ(h.dir.read("PLAYER.DAT") != before, c.written);
    }
}

TEST(PlayerStore, LoginScanFindsTheCallerOrTheLastFreeSlot) {
    VisitHarness h;
    for (int n = 0; n < 9; ++n) put_realm(h.visit, n, living_realm("User " + std::to_string(n), "G" + std::to_string(n), "L" + std::to_string(n)));
    put_realm(h.visit, 3, PlayerRecord{});
    put_realm(h.visit, 7, PlayerRecord{});
    for (const char* name : {"PLYRNEWS.3", "MAIL4.DAT", "PLYRNEWS.7", "mail8.dat", "PLYRNEWS.5", "MAIL6.DAT"})
        h.dir.write(name, "x\r\n");
    h.game_dir.begin_visit();  // the files are there when the caller comes

    LoginScan stranger = find_caller(h.visit, "Someone New");
    EXPECT_FALSE(stranger.found);
    EXPECT_EQ(stranger.number, 7);
    for (const char* gone : {"PLYRNEWS.3", "MAIL4.DAT", "PLYRNEWS.7", "mail8.dat"}) EXPECT_FALSE(h.dir.exists(gone)) << gone;
    for (const char* kept : {"PLYRNEWS.5", "MAIL6.DAT"}) EXPECT_TRUE(h.dir.exists(kept)) << kept;

    LoginScan known = find_caller(h.visit, "User 5");
    EXPECT_TRUE(known.found);
    EXPECT_EQ(known.number, 5);
    EXPECT_EQ(known.realm.number, 5);
    EXPECT_EQ(known.realm.record.god_name, "G5");
    EXPECT_FALSE(find_caller(h.visit, "user 5").found);  // names match exactly
}

TEST(PlayerStore, ANewRealmWhenNoSlotIsFreeGoesAtTheEndButNeverPast256) {
    VisitHarness h;
    put_realm(h.visit, 0, living_realm("A B", "G", "L"));
    EXPECT_EQ(find_caller(h.visit, "C D").number, 1);
    put_realm(h.visit, 255, living_realm("Y Z", "G255", "L255"));
    for (int n = 1; n < 255; ++n) put_realm(h.visit, n, living_realm("U " + std::to_string(n), "g", "l"));
    LoginScan full = find_caller(h.visit, "C D");
    EXPECT_TRUE(full.full);
}

TEST(PlayerStore, NamesAreTakenIgnoringCaseAndColourCodes) {
    VisitHarness h;
    put_realm(h.visit, 0, living_realm("A B", "`4Zeus", "Thunder`2hold"));
    put_realm(h.visit, 1, PlayerRecord{});
    const RealmRoll roll(h.visit);
    EXPECT_TRUE(roll.name_taken("zeus"));
    EXPECT_TRUE(roll.name_taken("`9THUNDERHOLD"));  // a god named like a land
    EXPECT_FALSE(roll.name_taken("Hera"));
    EXPECT_FALSE(roll.name_taken(""));  // free records' empty names never match
}

TEST(PlayerStore, ErasingARealmFreesItsPartnersAndItsFiles) {
    VisitHarness h;
    PlayerRecord a = living_realm("A A", "Ares", "Arena");
    PlayerRecord b = living_realm("B B", "Bia", "Bastion");
    a.treaty_partner[0][0] = 1;
    a.treaty_partner[2][1] = 1;
    a.treaty_partner[4][2] = 9;   // beyond the file: a stale link, skipped
    a.treaty_partner[5][0] = -7;  // garbage, skipped
    b.treaty_partner[0][3] = 0;
    b.treaty_partner[2][0] = 0;
    b.treaty_partner[2][1] = 5;
    put_realm(h.visit, 0, a);
    put_realm(h.visit, 1, b);
    h.dir.write("PLYRNEWS.0", "x\r\n");
    h.dir.write("MAIL1.DAT", "x\r\n");
    HeldRealm held = hold_player(h.visit, 0);
    erase_player(h.visit, held);
    EXPECT_TRUE(is_free(held.record));
    PlayerRecord erased = get_realm(h.visit, 0);
    EXPECT_TRUE(is_free(erased));
    EXPECT_EQ(erased.realm_name, "");
    EXPECT_EQ(erased.deity, 0);
    EXPECT_EQ(erased.treaty_partner[0][0], -1);
    PlayerRecord partner = get_realm(h.visit, 1);
    EXPECT_EQ(partner.treaty_partner[0][3], -1);
    EXPECT_EQ(partner.treaty_partner[2][0], -1);
    EXPECT_EQ(partner.treaty_partner[2][1], 5);
    EXPECT_FALSE(h.dir.exists("PLYRNEWS.0"));
    EXPECT_FALSE(h.dir.exists("MAIL1.DAT"));
    EXPECT_EQ(player_count(h.game_dir), 2);  // nothing was written for the stale links
}

// An attack, a spell or a trade that lands on a realm just erased, on a slot beyond the file or on
// a number no realm can have finds nothing to change: the file stays as it was, byte for byte.
TEST(PlayerStore, AnUpdateOfARealmThatIsNotThereChangesNoByte) {
    VisitHarness h;
    put_realm(h.visit, 0, living_realm("A A", "Ares", "Arena"));
    put_realm(h.visit, 1, living_realm("B B", "Bia", "Bastion"));
    HeldRealm gone = hold_player(h.visit, 1);
    erase_player(h.visit, gone);
    const std::string before = h.dir.read("PLAYER.DAT");
    for (int n : {1, 2, 40, -1, 256}) {
        SCOPED_TRACE(n);
        bool offered = false;
        EXPECT_FALSE(update_player(h.visit, n, [&](PlayerRecord& p) {
            offered = true;
            p.gold += 500;
            p.units[0] += 40;
            p.god_name = "Ghost";
            return true;
        }));
        EXPECT_FALSE(offered);
        EXPECT_EQ(h.dir.read("PLAYER.DAT"), before);
    }
    EXPECT_TRUE(update_player(h.visit, 0, [](PlayerRecord& p) {
        p.gold += 500;
        return true;
    }));
    EXPECT_EQ(get_realm(h.visit, 0).gold, 1500);
}

// One read of the world answers every question creation asks; the caller's own record, left without
// a god, is nobody's rival, free slots hold no names or deities, and nothing past record 256 counts.
TEST(RealmRoll, TheWorldAsCreationSeesIt) {
    VisitHarness h;
    PlayerRecord own = living_realm("Ada Quill", "", "Old Land");
    own.deity = 3;
    PlayerRecord leftover;  // freed, but with a land name and a deity left behind
    leftover.realm_name = "Leftover";
    leftover.deity = 5;
    PlayerRecord zeus = living_realm("Bo Vine", "`4Zeus", "Olympus");
    zeus.deity = 7;
    PlayerRecord beyond = living_realm("Far Out", "Beyond", "Nowhere");
    beyond.deity = 9;
    put_realm(h.visit, 0, zeus);
    put_realm(h.visit, 1, leftover);
    put_realm(h.visit, 2, own);
    put_realm(h.visit, 3, PlayerRecord{});
    PlayerRecord cyan = living_realm("Cy Press", "Cyan", "Coast");
    cyan.deity = 11;
    put_realm(h.visit, 4, cyan);
    put_realm(h.visit, 256, beyond);
    const RealmRoll roll(h.visit);
    EXPECT_EQ(roll.slots(), 256);
    EXPECT_EQ(roll.find_user("Ada Quill"), 2);
    EXPECT_EQ(roll.find_user("Far Out"), std::nullopt);
    EXPECT_EQ(roll.find_user(""), std::nullopt);  // free slots have no caller
    EXPECT_EQ(roll.slot_for_new_realm(), 255);    // the gap's records are free too
    const auto taken_by_others = roll.deities_taken(2);
    const auto taken_by_all = roll.deities_taken();
    for (int d = 1; d <= kDeities; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(taken_by_others[static_cast<std::size_t>(d)], d == 7 || d == 11);
        EXPECT_EQ(taken_by_all[static_cast<std::size_t>(d)], d == 7 || d == 11 || d == 3);
    }
    const struct {
        const char* name;
        int except;
        bool taken;
    } names[] = {
        {"zeus", -1, true},      {"OLYMPUS", 2, true},   {"Old Land", 2, false}, {"`2old land", -1, true},
        {"Leftover", -1, false}, {"Beyond", -1, false},  {"", -1, false},        {"Coast", 0, true},
        {"Cyan", 4, false},
    };
    for (const auto& c : names) EXPECT_EQ(roll.name_taken(c.name, c.except), c.taken) << c.name << " but " << c.except;
}

// Realm 0 besieges realm 2 with realm 1 as its ally.
struct SiegeFixture : VisitHarness {
    SiegeFixture() {
        PlayerRecord leader = living_realm("L L", "Leader", "Lair");
        PlayerRecord ally = living_realm("M M", "Ally", "Marsh");
        PlayerRecord besieged = living_realm("N N", "Besieged", "Nest");
        leader.siege_index = 0;
        ally.siege_index = 0;
        besieged.besieged_by = 0;
        leader.units = {10, 0, 0, 0, 0};
        ally.units = {5, 0, 0, 0, 0};
        put_realm(visit, 0, leader);
        put_realm(visit, 1, ally);
        put_realm(visit, 2, besieged);
        SiegeRecord s;
        s.defender = 2;
        s.participant = {0, 1, kNone, kNone, kNone};
        s.siege_units[0] = {100, 0, 0, 0, 0};
        s.reinforcements[0] = {0, 20, 0, 0, 0};
        s.siege_units[1] = {50, 0, 0, 0, 0};
        s.days = 4;
        write_siege(visit, s, 0);
    }
};

TEST(PlayerStore, ErasingABesiegedRealmSendsTheAttackersHomeAndFreesTheSiege) {
    SiegeFixture h;
    HeldRealm besieged = hold_player(h.visit, 2);
    erase_player(h.visit, besieged);
    PlayerRecord leader = get_realm(h.visit, 0);
    EXPECT_EQ(leader.siege_index, -1);
    EXPECT_EQ(leader.units[0], 110);
    EXPECT_EQ(leader.units[1], 20);
    EXPECT_EQ(get_realm(h.visit, 1).units[0], 55);
    auto siege = read_siege(h.visit, 0);
    ASSERT_TRUE(siege);
    EXPECT_EQ(siege->defender, -1);
    EXPECT_EQ(siege->days, 0);
    EXPECT_EQ(siege->participant, (std::array<std::int16_t, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(get_realm(h.visit, 2).besieged_by, -1);
}

// The besiegers of an erased realm bring home what they had at the siege and on the way to it; a
// sum past what a store holds stops at its limit instead of turning negative.
TEST(PlayerStore, TroopsComingHomeFromAnErasedRealmsSiegeSaturate) {
    const struct {
        const char* what;
        std::int32_t at_home, at_siege, on_the_way, expected;
    } cases[] = {
        {"an ordinary homecoming", 10, 100, 20, 130},
        {"home and returning pass the limit", INT32_MAX - 10, 100, 0, INT32_MAX},
        {"the siege's own troops pass the limit", 0, INT32_MAX, 5, INT32_MAX},
        {"everything at its limit", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VisitHarness h;
        PlayerRecord leader = living_realm("L L", "Leader", "Lair");
        PlayerRecord besieged = living_realm("N N", "Besieged", "Nest");
        leader.siege_index = 0;
        leader.units[3] = c.at_home;
        besieged.besieged_by = 0;
        put_realm(h.visit, 0, leader);
        put_realm(h.visit, 1, besieged);
        SiegeRecord s;
        s.defender = 1;
        s.participant[0] = 0;
        s.siege_units[0][3] = c.at_siege;
        s.reinforcements[0][3] = c.on_the_way;
        write_siege(h.visit, s, 0);
        HeldRealm gone = hold_player(h.visit, 1);
        erase_player(h.visit, gone);
        EXPECT_EQ(get_realm(h.visit, 0).units[3], c.expected);
    }
}

TEST(PlayerStore, ErasingTheLastAttackerEndsTheSiege) {
    SiegeFixture h;
    HeldRealm ally = hold_player(h.visit, 1);
    erase_player(h.visit, ally);
    auto siege = read_siege(h.visit, 0);
    EXPECT_EQ(siege->participant[1], -1);
    EXPECT_EQ(siege->siege_units[1][0], 0);
    EXPECT_EQ(siege->defender, 2);  // the leader fights on
    HeldRealm leader = hold_player(h.visit, 0);
    erase_player(h.visit, leader);
    siege = read_siege(h.visit, 0);
    EXPECT_EQ(siege->defender, -1);
    EXPECT_EQ(get_realm(h.visit, 2).besieged_by, -1);
    EXPECT_EQ(get_realm(h.visit, 0).siege_index, -1);
}

TEST(SiegeStore, BeyondTheEndIsFreeAndGapsAreFilledWithFreeRecords) {
    VisitHarness h;
    EXPECT_FALSE(combat_file_exists(h.visit));
    EXPECT_EQ(read_siege(h.visit, 5)->defender, -1);
    EXPECT_FALSE(read_siege(h.visit, -3));
    EXPECT_FALSE(read_siege(h.visit, 300));
    SiegeRecord s;
    s.defender = 1;
    write_siege(h.visit, s, 3);
    for (int i = 0; i < 3; ++i) {
        auto gap = read_siege(h.visit, i);
        EXPECT_EQ(gap->defender, -1);
        EXPECT_EQ(gap->participant[0], -1);
        EXPECT_EQ(gap->reinforcement_countdown[4], -1);
        EXPECT_EQ(gap->battle_length[2], 25.0);
    }
    EXPECT_EQ(read_siege(h.visit, 3)->defender, 1);
}

TEST(SiegeStore, ForcesAwayCountsSiegeAndReinforcementsKindByKind) {
    SiegeFixture h;
    h.visit.player_number = 9;
    SearchPartyRecord party;
    party.civilians = 12;
    h.game_dir.write_bytes(search_file_name(0), search_party_layout().encode(party));
    ForcesAway leader = forces_away(h.visit, 0);
    EXPECT_EQ(leader.party.civilians, 12);
    EXPECT_EQ(leader.siege_troops[0], 100);
    EXPECT_EQ(leader.siege_troops[1], 20);
    ForcesAway besieged = forces_away(h.visit, 2);  // its army is at home
    EXPECT_EQ(besieged.siege_troops, (std::array<double, 5>{}));
    EXPECT_EQ(besieged.party.civilians, 0);
    ForcesAway nobody = forces_away(h.visit, 40);
    EXPECT_EQ(nobody.siege_troops, (std::array<double, 5>{}));
}

}  // namespace
}  // namespace vorth::test
