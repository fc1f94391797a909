// The node rolling the day over is killed at every point of the rollover in turn. Whatever point it
// dies at, every other node then finds either yesterday, whole (and the next caller rolls the day
// over once), or the new day, whole: TIME.DAT, every realm's record, the sieges, the news files and
// the files of the realms that went.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/game_day.h"
#include "core/news_files.h"
#include "core/player_store.h"
#include "core/siege_store.h"
#include "platform/change_journal.h"
#include "support/door_harness.h"
#include "support/kill_point.h"
#include "support/realms.h"

namespace vorth::test {
namespace {

using Files = std::map<std::string, std::string>;

constexpr int kRealms = 20;
constexpr int kFirstCaller = 0;
constexpr int kNextCaller = 1;
// Under AddressSanitizer each fork and each rollover costs several times as much: there every third
// point is enough to land on both sides of the commit, and the plain build kills at every one.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kEveryNthPoint = 3;
#else
constexpr long kEveryNthPoint = 1;
#endif

// One caller entering on a node of their own: the day checked, their realm read, the day rolled
// over when it is due (with their own first visit of the day).
void enter(const std::string& path, int realm) {
    FixedClock clock(test_date());
    ScriptedLine line;
    line.clock = &clock;
    GameDir dir(path);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    Visit v(door, dir, clock);
    v.settings = GameSettings{};
    v.new_player = v.new_game = false;
    DayCheck day = check_day(v);
    v.player_number = realm;
    v.player_held = hold_player(v, realm);
    roll_over_day(v, day);
}

// Yesterday's world, with a realm of every fate the maintenance knows: callers, the absent and the
// long absent, the dead, a realm living on its expedition, treaty partners and sieges that lose a
// side, realms' files that go with them, and a day of the news missing.
void lay_out_yesterday(VisitHarness& h) {
    Visit& v = h.visit;
    h.game_dir.write_bytes(kDayFile, day_record_layout().encode(DayRecord{"Monday", 5, "December 16, 2026"}));
    for (int r = 0; r < kRealms; ++r) {
        PlayerRecord p = living_realm("User " + std::to_string(r), "God " + std::to_string(r), "Land " + std::to_string(r));
        p.visited_today = r % 3 == 0 ? 1 : 0;
        p.days_inactive = static_cast<std::int16_t>(r % 10);
        p.turns_left = 3;
        p.fights_today = 2;
        put_realm(v, r, p);
    }
    auto change = [&](int r, auto edit) {
        PlayerRecord p = get_realm(v, r);
        edit(p);
        put_realm(v, r, p);
    };
    change(kFirstCaller, [](PlayerRecord& p) {
        p.user_name = "Ada Quill";
        p.visited_today = 0;
        p.siege_index = 0;
    });
    change(kNextCaller, [](PlayerRecord& p) {
        p.user_name = "Bo Vine";
        p.visited_today = 0;
    });
    change(2, [](PlayerRecord& p) { p.besieged_by = 0; });
    change(3, [](PlayerRecord& p) {  // long gone: erased, with its treaty, its siege and its files
        p.visited_today = 0;
        p.days_inactive = 15;
        p.treaty_partner[0][0] = 4;
        p.siege_index = 1;
    });
    change(4, [](PlayerRecord& p) { p.treaty_partner[0][1] = 3; });
    change(5, [](PlayerRecord& p) { p.besieged_by = 1; });
    change(6, [](PlayerRecord& p) { p.siege_index = 1; });
    change(7, [](PlayerRecord& p) {  // dead: erased, and the siege against it sent home
        p.land = 0;
        p.besieged_by = 2;
    });
    change(8, [](PlayerRecord& p) { p.siege_index = 2; });
    change(9, [](PlayerRecord& p) { p.people = 0; });  // its people are on the road
    change(10, [](PlayerRecord& p) { p.user_name = p.god_name = p.realm_name = ""; });
    // Every realm has sent out an expedition, and realm 9's carries its people.
    for (int r = 0; r < kRealms; ++r) {
        SearchPartyRecord party;
        party.civilians = r == 9 ? 12 : 0;
        party.money = r;
        h.game_dir.write_bytes(search_file_name(r), search_party_layout().encode(party));
    }

    SiegeRecord ada_attacks;
    ada_attacks.defender = 2;
    ada_attacks.participant[0] = kFirstCaller;
    ada_attacks.days = 4;
    ada_attacks.daily_mark[0] = "spied";
    ada_attacks.acted[0] = 1;
    write_siege(v, ada_attacks, 0);
    SiegeRecord two_attackers;
    two_attackers.defender = 5;
    two_attackers.participant[0] = 3;
    two_attackers.participant[1] = 6;
    two_attackers.siege_units[0] = {10, 20, 30, 40, 50};
    write_siege(v, two_attackers, 1);
    SiegeRecord against_the_dead;
    against_the_dead.defender = 7;
    against_the_dead.participant[0] = 8;
    against_the_dead.siege_units[0] = {1, 2, 3, 4, 5};
    write_siege(v, against_the_dead, 2);

    for (int r : {3, 7}) {
        h.dir.write(personal_news_file(r), crlf({"LINE>", "news for the gone"}));
        h.dir.write(mailbox_file(r), crlf({"mail for the gone"}));
    }
    for (int d : {1, 2, 4, 5, 6, 7})
        h.dir.write(news_file_name(d), crlf({"`8News for a day`9", "", ("item of day " + std::to_string(d)).c_str()}));
    h.dir.write("SHOP.DAT", std::string(48, '\x07'));
}

Files copy_of(const std::string& from, const std::string& to) {
    std::filesystem::copy(from, to, std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    return files_in(to);
}

DayRecord day_in(const Files& files) {
    const std::string& bytes = files.at(kDayFile);
    return day_record_layout().decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST(RolloverKill, EveryNodeFindsYesterdayOrTheNewDayWholeWhereverTheRollerDies) {
    VisitHarness world;
    lay_out_yesterday(world);
    const std::string yesterday_dir = world.dir.path();
    const Files yesterday = files_in(yesterday_dir);

    TempDir today_dir;
    copy_of(yesterday_dir, today_dir.path());
    enter(today_dir.path(), kFirstCaller);
    const Files today = files_in(today_dir.path());
    ASSERT_EQ(day_in(today).last_day_name, "Tuesday");
    ASSERT_EQ(day_in(today).days_running, 6);
    ASSERT_EQ(today.at("NEWS2.DAT"), yesterday.at("NEWS1.DAT"));
    ASSERT_EQ(today.count(personal_news_file(3)), 0u);

    // What the next caller leaves, after yesterday or after the new day.
    auto next_caller_after = [](const std::string& from) {
        TempDir dir;
        copy_of(from, dir.path());
        enter(dir.path(), kNextCaller);
        return files_in(dir.path());
    };
    const Files next_after_yesterday = next_caller_after(yesterday_dir);
    const Files next_after_today = next_caller_after(today_dir.path());
    ASSERT_EQ(day_in(next_after_yesterday).days_running, 6);
    ASSERT_NE(next_after_yesterday, next_after_today);  // only the first caller's own day tells them apart

    TempDir probe;
    copy_of(yesterday_dir, probe.path());
    const long points = kill_points_of([&] { enter(probe.path(), kFirstCaller); });
    ASSERT_GT(points, 100);
    int found_yesterday = 0, found_today = 0;
    for (long n = 1; n <= points; n += kEveryNthPoint) {
        SCOPED_TRACE("killed at point " + std::to_string(n) + " of " + std::to_string(points));
        TempDir trial;
        copy_of(yesterday_dir, trial.path());
        ASSERT_TRUE(killed_at_point(n, [&] { enter(trial.path(), kFirstCaller); }));
        GameDir other_node(trial.path());
        other_node.remove_orphaned_scratch();
        const Files raw = files_in(trial.path());
        if (!raw.count(kJournalFile)) {
            EXPECT_TRUE(raw == yesterday || raw == today) << "half a rollover, and no journal to finish it";
        }
        other_node.exists(kDayFile);  // whatever another node does first
        const Files seen = files_in(trial.path());
        const bool is_yesterday = seen == yesterday, is_today = seen == today;
        EXPECT_TRUE(is_yesterday || is_today) << "neither yesterday nor the new day as a whole";
        found_yesterday += is_yesterday;
        found_today += is_today;

        enter(trial.path(), kNextCaller);
        const Files after_next = files_in(trial.path());
        EXPECT_EQ(day_in(after_next).days_running, 6);
        if (is_yesterday) {
            EXPECT_TRUE(after_next == next_after_yesterday) << "the next caller's rollover was not the one rollover";
        } else if (is_today) {
            EXPECT_TRUE(after_next == next_after_today) << "the next caller rolled the new day over again";
        }
    }
    // Deaths on both sides of the commit, each side at many points.
    EXPECT_GT(found_yesterday, 20 / kEveryNthPoint);
    EXPECT_GT(found_today, 20 / kEveryNthPoint);
}

}  // namespace
}  // namespace vorth::test
