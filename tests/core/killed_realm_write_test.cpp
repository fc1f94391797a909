// A node killed at any moment of writing a realm leaves that realm as it was or as the write made
// it, never some fields of each: a record spans several pages, and a kill can cut a write between
// two of them. Whoever comes next, by whichever way it reads the realms, finds it whole.
#include <gtest/gtest.h>

#include <functional>

#include "core/player_store.h"
#include "platform/record_write.h"
#include "platform/staged_changes.h"
#include "support/door_harness.h"
#include "support/kill_point.h"
#include "support/realms.h"

namespace vorth::test {
namespace {

constexpr int kRealm = 1;  // its record starts and ends in the middle of a page

void lay_out(Visit& v) {
    for (int r = 0; r < 3; ++r) {
        PlayerRecord p = living_realm("Ruler " + std::to_string(r), "God" + std::to_string(r), "Land");
        p.protection_counter = 5;
        put_realm(v, r, p);
    }
}

// Gold is near the front of a record and the protection counter near its end, pages apart; food
// sits beside gold.
void far_apart(PlayerRecord& p) {
    p.gold += 111;
    p.protection_counter += 7;
}
void side_by_side(PlayerRecord& p) {
    p.gold += 111;
    p.food += 222;
}

bool only_the_realm(int n, PlayerRecord& p, void (*change)(PlayerRecord&)) {
    if (n != kRealm) return false;
    change(p);
    return true;
}

struct Write {
    const char* how;
    std::function<void(Visit&)> write;
    bool lands_after_a_kill;  // one too wide for a single cut-free write can still land once begun
};

const Write kWrites[] = {
    {"a read-modify-write of fields pages apart",
     [](Visit& v) { update_player(v, kRealm, [](PlayerRecord& p) { return only_the_realm(kRealm, p, far_apart); }); },
     true},
    {"a read-modify-write of fields side by side",
     [](Visit& v) { update_player(v, kRealm, [](PlayerRecord& p) { return only_the_realm(kRealm, p, side_by_side); }); },
     false},
    {"the caller's held realm stored",
     [](Visit& v) {
         v.player_held = hold_player(v, kRealm);
         far_apart(v.player_held.record);
         store_player(v, v.player_held);
     },
     true},
    {"a pass over every realm",
     [](Visit& v) { update_all_players(v, [](int n, PlayerRecord& p) { return only_the_realm(n, p, far_apart); }); },
     true},
    {"a pass over some fields of every realm",
     [](Visit& v) {
         const auto& layout = player_record_layout();
         const PlayerFields fields = layout.select({"gold", "food", "protection_counter"});
         update_all_players(v, fields, [](int n, PlayerRecord& p) { return only_the_realm(n, p, far_apart); });
     },
     true},
    {"a realm founded over a free slot",
     [](Visit& v) {
         HeldRealm held;
         held.record = living_realm("Newcomer", "Newgod", "Newland");
         found_realm(v, held, kRealm);
     },
     true},
};

struct NextNode {
    const char* how;
    std::function<PlayerRecord(Visit&)> read;
};

const NextNode kNextNodes[] = {
    {"reads the realm", [](Visit& v) { return read_player(v, kRealm); }},
    {"lists every realm", [](Visit& v) { return read_all_players(v).at(kRealm); }},
    {"changes one other realm", [](Visit& v) {
         update_player(v, 0, [](PlayerRecord& p) { return ++p.gold, true; });
         return read_player(v, kRealm);
     }},
    {"stages a change set over the realms", [](Visit& v) {
         PlayerRecord seen;
         {
             StagedChanges changes(v.dir);
             seen = read_player(v, kRealm);
             changes.commit();
         }
         return seen;
     }},
};

std::vector<std::uint8_t> bytes_of(const PlayerRecord& p) { return player_record_layout().encode(p); }

TEST(KilledRealmWrite, LeavesTheRealmAsItWasOrAsWrittenWhereverTheNodeDies) {
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.how);
        VisitHarness done;
        lay_out(done.visit);
        const auto before = bytes_of(get_realm(done.visit, kRealm));
        const auto others_before = bytes_of(get_realm(done.visit, 2));
        w.write(done.visit);
        const auto after = bytes_of(get_realm(done.visit, kRealm));
        ASSERT_NE(before, after);

        VisitHarness probe;
        lay_out(probe.visit);
        const long points = kill_points_of([&] { w.write(probe.visit); });
        ASSERT_GT(points, 2);
        int as_was = 0, as_written = 0;
        for (long n = 1; n <= points; ++n) {
            const NextNode& next = kNextNodes[static_cast<std::size_t>(n) % std::size(kNextNodes)];
            SCOPED_TRACE("killed at point " + std::to_string(n) + " of " + std::to_string(points) + ", the next node " +
                         next.how);
            VisitHarness h;
            lay_out(h.visit);
            ASSERT_TRUE(killed_at_point(n, [&] { w.write(h.visit); }));
            const auto seen = bytes_of(next.read(h.visit));
            if (seen == before) ++as_was;
            else if (seen == after) ++as_written;
            else ADD_FAILURE() << "some fields as they were, some as written";
            // What the next node found is what stays: nothing left over to land on a later change.
            EXPECT_EQ(bytes_of(get_realm(h.visit, kRealm)), seen);
            EXPECT_EQ(bytes_of(get_realm(h.visit, 2)), others_before);
            for (const auto& [name, bytes] : files_in(h.dir.path()))
                EXPECT_EQ(name, "PLAYER.DAT") << "left behind";
            if (h.dir.exists(kIntentDirectory))
                for (const auto& [name, bytes] : files_in(h.dir.file(kIntentDirectory))) ADD_FAILURE() << name << " left behind";
        }
        EXPECT_GT(as_was, 0);
        if (w.lands_after_a_kill) {
            EXPECT_GT(as_written, 0);
        }
    }
}

}  // namespace
}  // namespace vorth::test
