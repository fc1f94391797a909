// The day's maintenance, made in one pass over PLAYER.DAT inside the day's change set, leaves every
// file byte for byte as tending each realm on its own through the store's locked updates leaves it.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/enchantments.h"
#include "core/game_day.h"
#include "core/player_store.h"
#include "core/siege_store.h"
#include "platform/staged_changes.h"
#include "support/door_harness.h"
#include "support/kill_point.h"
#include "support/realm_by_realm.h"
#include "support/realms.h"

namespace vorth::test {
namespace {

using Files = std::map<std::string, std::string>;

constexpr int kOddRealm = 12;

// Realms of every fate the day knows: the caller, the absent and the long absent with a treaty, a
// siege and files of their own, armies and enchantments, the dead with a siege against them, a
// realm whose people are all on an expedition and one whose expedition carries nobody, a free
// slot, a realm whose absence count is at its limit, one whose record is not as the game writes
// records (stray bytes after a name, a negative store, a real the game would write otherwise),
// and half a record torn off the end of the file.
void lay_out(VisitHarness& h) {
    Visit& v = h.visit;
    for (int r = 0; r <= 13; ++r) {
        PlayerRecord p = living_realm("User " + std::to_string(r), "God " + std::to_string(r), "Land " + std::to_string(r));
        p.visited_today = r % 2;
        p.days_inactive = static_cast<std::int16_t>(r);
        p.units = {10 * r, 20, 30, 40, r};
        p.power = 1234.5 + r;
        if (r % 3 == 0) add_enchantment(p, "Full Moon", "", static_cast<std::int16_t>(r + 1));
        put_realm(v, r, p);
    }
    auto change = [&](int r, auto edit) {
        PlayerRecord p = get_realm(v, r);
        edit(p);
        put_realm(v, r, p);
    };
    change(0, [](PlayerRecord& p) {
        p.visited_today = 0;
        p.days_inactive = 30;
        p.siege_index = 0;
    });
    change(2, [](PlayerRecord& p) { p.besieged_by = 0; });
    change(3, [](PlayerRecord& p) {
        p.visited_today = 0;
        p.days_inactive = 20;
        p.treaty_partner[0][0] = 4;
        p.siege_index = 1;
    });
    change(4, [](PlayerRecord& p) { p.treaty_partner[0][1] = 3; });
    change(5, [](PlayerRecord& p) { p.besieged_by = 1; });
    change(6, [](PlayerRecord& p) { p.siege_index = 1; });
    change(7, [](PlayerRecord& p) {
        p.land = 0;
        p.besieged_by = 2;
    });
    change(8, [](PlayerRecord& p) { p.siege_index = 2; });
    change(9, [](PlayerRecord& p) { p.people = 0; });
    change(10, [](PlayerRecord& p) { p = PlayerRecord{}; });
    change(11, [](PlayerRecord& p) { p.people = 0; });
    change(13, [](PlayerRecord& p) {
        p.visited_today = 0;
        p.days_inactive = 32767;
    });

    auto party = [&](const std::string& name, std::int32_t civilians) {
        SearchPartyRecord s;
        s.civilians = civilians;
        s.party_units = {5, 4, 3, 2, 1};
        s.quest_turns_left = 3;
        h.dir.write(name, std::string(reinterpret_cast<const char*>(search_party_layout().encode(s).data()), kSearchPartySize));
    };
    party(search_file_name(3), 7);
    party(search_file_name(9), 12);
    party(search_file_name(11), 0);
    party("search4.dat", 9);  // in the case an old copy of the game gave it

    SiegeRecord first;
    first.defender = 2;
    first.participant[0] = 0;
    first.days = 4;
    first.daily_mark[0] = "spied";
    write_siege(v, first, 0);
    SiegeRecord second;
    second.defender = 5;
    second.participant[0] = 3;
    second.participant[1] = 6;
    second.siege_units[0] = {10, 20, 30, 40, 50};
    write_siege(v, second, 1);
    SiegeRecord third;
    third.defender = 7;
    third.participant[0] = 8;
    third.siege_units[0] = {1, 2, 3, 4, 5};
    write_siege(v, third, 2);
    write_siege(v, free_siege(), 4);

    for (int r : {3, 7, 11}) {
        h.dir.write(personal_news_file(r), crlf({"LINE>", "news"}));
        h.dir.write(mailbox_file(r), crlf({"a letter"}));
    }

    std::string players = h.dir.read(kPlayerFile);
    const std::size_t odd = kOddRealm * kPlayerRecordSize;
    players.replace(odd + 20, 5, "stray");            // past the user name's length
    players.replace(odd + 824, 4, "\xfb\xff\xff\xff");  // gold -5
    players.replace(odd + 832, 6, std::string("\0\1\2\3\4\5", 6));  // power: an exponent of 0 is zero
    players += std::string(kPlayerRecordSize / 2, 'x');
    h.dir.write(kPlayerFile, players);
}

// The first file that differs, and where: a byte-for-byte comparison that says what it found.
std::string first_difference(const Files& a, const Files& b) {
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        if (other == b.end()) return name + " only in the first";
        if (other->second == bytes) continue;
        std::size_t at = 0;
        while (at < bytes.size() && at < other->second.size() && bytes[at] == other->second[at]) ++at;
        std::string where = name + " differs at byte " + std::to_string(at);
        if (name == kPlayerFile)
            where += " (realm " + std::to_string(at / kPlayerRecordSize) + ", offset " +
                     std::to_string(at % kPlayerRecordSize) + ")";
        return where;
    }
    for (const auto& entry : b)
        if (!a.count(entry.first)) return entry.first + " only in the second";
    return "";
}

struct Day {
    const char* what;
    std::int16_t erase_after_days;
    int caller;
};

Files tended(const std::string& path, const Day& day, bool one_pass) {
    FixedClock clock(test_date());
    ScriptedLine line;
    line.clock = &clock;
    GameDir dir(path);
    Door door(std::make_unique<ScriptedConnection>(line), clock, DoorSettings{}, dir);
    Visit v(door, dir, clock);
    v.settings = GameSettings{};
    v.settings.erase_after_days = day.erase_after_days;
    v.new_player = v.new_game = false;
    v.player_number = day.caller;
    if (one_pass) {
        StagedChanges changes(dir);
        daily_maintenance(v);
        changes.commit();
    } else {
        maintenance_realm_by_realm(v);
    }
    return files_in(path);
}

TEST(DayMaintenance, OnePassLeavesEveryFileAsTendingEachRealmOnItsOwnDoes) {
    VisitHarness world;
    lay_out(world);
    const Files before = files_in(world.dir.path());
    const Day days[] = {
        {"realms erased after 14 days away, a caller entering", 14, 0},
        {"after 3 days away, a caller entering", 3, 0},
        {"never erased for absence, a caller entering", 0, 0},
        {"after 14 days away, a timed event's rollover with no caller", 14, -1},
        {"after 1 day away, no caller", 1, -1},
    };
    for (const Day& day : days) {
        SCOPED_TRACE(day.what);
        TempDir one_pass_dir, reference_dir;
        std::filesystem::copy(world.dir.path(), one_pass_dir.path(), std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
        std::filesystem::copy(world.dir.path(), reference_dir.path(), std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
        const Files one_pass = tended(one_pass_dir.path(), day, true);
        const Files reference = tended(reference_dir.path(), day, false);
        EXPECT_EQ(first_difference(one_pass, reference), "");
        EXPECT_NE(one_pass.at(kPlayerFile), before.at(kPlayerFile));
        // The realms that go went, their files with them.
        EXPECT_EQ(one_pass.count(personal_news_file(7)), 0u);
        EXPECT_EQ(one_pass.count(search_file_name(11)), 0u);
        EXPECT_EQ(one_pass.count(personal_news_file(3)), day.erase_after_days == 0 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace vorth::test
