// The season's checks beyond the records: each passes what the game writes and stops on what it
// must never write, shown with the fault planted.
#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "core/expedition_records.h"
#include "core/news_files.h"
#include "core/player_record.h"
#include "door/door.h"
#include "platform/clock.h"
#include "sim/file_checks.h"
#include "sim/sim_line.h"
#include "sim/tally.h"
#include "support/temp_dir.h"

namespace vorth::sim {
namespace {

std::vector<std::string> lines_of(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }

// Lines by index: 0 opens the message, 1 is the sender's realm number, 2 and 3 are the header and
// its rule, 4 is the text, 5 closes it. The mailbox cases below break copies of this by index, so
// a line added here shifts what they damage.
const std::vector<std::string> kLetter = lines_of({"START>", "3", "`0You have a message from `%Ar", "`9----", "Hello", "<END"});

std::vector<std::string> trade_deal(const char* offered_food, const char* requested_gold) {
    return {"START>", "2", "`0You have a proposal from `%Bel", "`9----", "TRADEDEAL>", "`%Offered is:", offered_food, "0",
            "0", "0", "0", "`%Requested is:", "0", "0", "0", "0", requested_gold, "<END"};
}

TEST(SeasonChecks, MailboxesHoldOnlyWholeMessagesOfTheGamesForm) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool fault;
    };
    // Two whole messages back to back, so the check must begin afresh after the first end mark.
    std::vector<std::string> two = kLetter;
    for (const auto& line : trade_deal("40", "12")) two.push_back(line);
    std::vector<std::string> unended = kLetter;
    unended.pop_back();
    std::vector<std::string> spliced = kLetter;
    // Index 4 lies between the header's rule and the text, so the second start mark comes while
    // the first message is still open.
    spliced.insert(spliced.begin() + 4, "START>");
    std::vector<std::string> short_deal = trade_deal("40", "12");
    short_deal.erase(short_deal.begin() + 8, short_deal.begin() + 12);
    const Case cases[] = {
        {"a letter and a trade deal", two, false},
        {"an empty mailbox", {}, false},
        {"a line before the first message", [] { auto l = kLetter; l.insert(l.begin(), "stray"); return l; }(), true},
        {"a message that never ends", unended, true},
        {"a message started inside another", spliced, true},
        {"a sender that is no realm", [] { auto l = kLetter; l[1] = "Bob"; return l; }(), true},
        {"a message with no header", lines_of({"START>", "3", "<END"}), true},
        {"a trade deal amount that is no number", trade_deal("forty", "12"), true},
        {"a trade deal missing amounts", short_deal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir temp;
        const GameDir dir(temp.path());
        dir.write_lines("MAIL4.DAT", c.lines);
        // Compares whether there was any complaint with whether one was due; the wording of the
        // complaint is left open.
        EXPECT_EQ(!check_mailboxes(dir).empty(), c.fault);
    }
}

TEST(SeasonChecks, TheRolloverMovesEachDaysNewsOneFileBack) {
    test::TempDir temp;
    const GameDir dir(temp.path());
    for (int n = 1; n <= 6; ++n) dir.write_lines(news_file_name(n), {"day " + std::to_string(n)});
    // Must be read before the first rotation, since it is the state that the moved files are
    // compared with.
    const NewsFiles before = read_news(dir);
    auto rotate = [&] {
        // Goes from the oldest file down, so each target name has already been vacated. Counting
        // up instead would move file 1 onto file 2 before day 2 had been moved on.
        for (int n = 6; n >= 1; --n) dir.rename(news_file_name(n), news_file_name(n + 1));
        dir.write_lines(news_file_name(1), {"today"});
    };
    rotate();
    EXPECT_TRUE(check_news_rotated(before, dir).empty());

    // A rollover that kept yesterday's news where it was, or lost today's file.
    dir.write_lines(news_file_name(2), {"day 2"});
    // After the sound rotation file 2 held "day 1". It now holds "day 2" again, as if that file
    // had never moved, and day 1's news is in no file.
    EXPECT_FALSE(check_news_rotated(before, dir).empty());
    rotate();
    dir.remove(news_file_name(1));
    EXPECT_FALSE(check_news_rotated(read_news(dir), dir).empty());
}

TEST(SeasonChecks, AWaitForAKeyNeedsItsPromptSentAndSomethingOnTheScreen) {
    test::TempDir temp;
    // Declared before the door, and so destroyed after it: the connection inside the door works on
    // this object, and the test reads the output and screen from it.
    SimLine line;
    // Gives no keys. The test never reads input; it calls check_wait itself at the moments where a
    // wait could begin.
    line.next_keys = [](std::string_view, std::string_view) { return std::optional<std::string>(); };
    FixedClock clock(CalendarDate{2026, 12, 22, 2, 12, 0, 0});
    Door door(std::make_unique<SimConnection>(line), clock, DoorSettings{}, GameDir(temp.path()));
    door.set_ansi(true);

    door.write_line("Welcome");
    // Puts "Welcome" on the screen first, so that the complaint about the prompt can come from the
    // unsent bytes and not from a blank screen.
    door.flush();
    door.write("Enter your name: ");
    EXPECT_TRUE(check_wait(line.screen.text(line.output), door.unsent_bytes()).has_value()) << "the prompt is still in the door";
    door.flush();
    EXPECT_FALSE(check_wait(line.screen.text(line.output), door.unsent_bytes()).has_value());
    door.clear_screen();
    // Sends the clear itself, leaving no unsent bytes, so the empty screen is the one thing left
    // to complain about.
    door.flush();
    EXPECT_TRUE(check_wait(line.screen.text(line.output), door.unsent_bytes()).has_value()) << "nothing drawn since the clear";
}

TEST(SeasonChecks, ACallerShownTooMuchWithoutBeingAskedHangsUp) {
    test::TempDir temp;
    SimLine line;
    line.output_limit = 100;
    // A key is on offer, but nothing in this test asks for one, so both writes count towards the
    // same unasked stretch of output.
    line.next_keys = [](std::string_view, std::string_view) { return std::optional<std::string>("x"); };
    FixedClock clock(CalendarDate{2026, 12, 22, 2, 12, 0, 0});
    Door door(std::make_unique<SimConnection>(line), clock, DoorSettings{}, GameDir(temp.path()));
    door.write(std::string(60, 'a'));
    door.flush();
    // 60 bytes are within the limit of 100.
    EXPECT_FALSE(line.hung_up);
    door.write(std::string(60, 'b'));
    // 60 more would make 120, over the limit. The write before it merely fills the door's buffer,
    // so the hang-up surfaces as an exception from the flush.
    EXPECT_ANY_THROW(door.flush());
    EXPECT_TRUE(line.hung_up);
    // The part that would pass the limit is not added to the output, not even its first 40 bytes.
    EXPECT_EQ(line.output, std::string(60, 'a'));
}

// Realms 0 (the caller) and 1 (the other side) in PLAYER.DAT, 1 as `other` says.
void write_realms(const GameDir& dir, const PlayerRecord& other) {
    const auto& layout = player_record_layout();
    PlayerRecord caller;
    caller.god_name = "Caller";
    std::vector<std::uint8_t> bytes;
    // The cast gives both pointers the same const type, without which the braced list's element
    // type can't be deduced.
    for (const PlayerRecord* p : {static_cast<const PlayerRecord*>(&caller), &other}) {
        const auto encoded = layout.encode(*p);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    // Replaces the whole file with the two records end to end, so a record's position is its realm
    // number: the caller is 0 and the other side 1.
    dir.write_bytes(kPlayerFile, bytes);
}

TEST(SeasonChecks, WhatABattleOrADealMovesArrivesAsTheScreenSaid) {
    struct Case {
        const char* what;
        Action action;
        std::string screen;
        void (*own)(PlayerRecord&);    // what the action did to the caller's held realm
        void (*other)(PlayerRecord&);  // and to the other realm on disk
        bool fault;
        // Last and with a default, so a case names it only when the other realm's land matters, as
        // with the realm that has 5 acres left.
        std::int32_t other_land = 40;
    };
    const std::string won = "You capture 3 land!\r\nYou capture 2 people!\r\nAlso, you have raided 5 gold coins.\r\n";
    const std::string bought = "This will cost you 14 gold.\r\nAccept? (Y/n)You make your purchase.\r\n";
    const std::string sold = "This will give you 9 gold.\r\nAccept? (Y/n)You sell your goods.\r\n";
    const std::string advanced = "You advance and take 3 acres of land.\r\n";
    // Names no target realm (-1). The other side has to be found through the caller's siege_index
    // and the siege record, which the loop below sets up to point at realm 1.
    const Action advance{"siege", "launch attack / advance", -1, "", {}};
    const Action attack{"attack", "standard attack", 1, "", {}};
    const Action buy{"buy", "food", -1, "", {}};
    const Action sell{"sell", "weapons", -1, "", {}};
    // The reader gains the 10 food offered first in the list and pays the 5 gold requested last.
    // The offerer is given by name, matching the god_name of realm 1.
    const Action accepted{"trade", "deal accepted", -1, "Other", {10, 0, 0, 0, 0, 0, 0, 0, 0, 5}};
    // Each fault departs from a sound case by a small amount. In the kept deal the offerer gains 5
    // gold but loses no food, because the offer already left that realm when the deal was sent. An
    // advance may gain 3 acres with no loss to the defender when that realm has 5 acres, but not
    // when it has 40.
    const Case cases[] = {
        {"spoils that move whole", attack, won, [](PlayerRecord& p) { p.land += 3; p.people += 2; p.gold += 5; },
         [](PlayerRecord& p) { p.land -= 3; p.people -= 2; p.gold -= 5; }, false},
        {"land the defender never lost", attack, won, [](PlayerRecord& p) { p.land += 3; p.people += 2; p.gold += 5; },
         [](PlayerRecord& p) { p.people -= 2; p.gold -= 5; }, true},
        {"land that never arrived", attack, won, [](PlayerRecord& p) { p.land += 1; p.people += 2; p.gold += 5; },
         [](PlayerRecord& p) { p.land -= 3; p.people -= 2; p.gold -= 5; }, true},
        {"people lost on the way", attack, won, [](PlayerRecord& p) { p.land += 3; p.gold += 5; },
         [](PlayerRecord& p) { p.land -= 3; p.people -= 3; p.gold -= 5; }, true},
        {"a purchase at its price", buy, bought, [](PlayerRecord& p) { p.gold -= 14; p.food += 14; },
         [](PlayerRecord&) {}, false},
        {"a purchase dearer than shown", buy, bought, [](PlayerRecord& p) { p.gold -= 15; p.food += 14; },
         [](PlayerRecord&) {}, true},
        {"a sale at its price", sell, sold, [](PlayerRecord& p) { p.gold += 9; p.extra_weapons -= 14; },
         [](PlayerRecord&) {}, false},
        {"a sale paying less", sell, sold, [](PlayerRecord& p) { p.gold += 8; p.extra_weapons -= 14; },
         [](PlayerRecord&) {}, true},
        {"an advance that takes the besieged realm's land", advance, advanced, [](PlayerRecord& p) { p.land += 3; },
         [](PlayerRecord& p) { p.land -= 3; }, false},
        {"an advance on a realm down to its last acres", advance, advanced, [](PlayerRecord& p) { p.land += 3; },
         [](PlayerRecord&) {}, false, 5},
        {"an advance that takes nothing from a realm with land", advance, advanced, [](PlayerRecord& p) { p.land += 3; },
         [](PlayerRecord&) {}, true},
        {"an advance that gains less than it took", advance, advanced, [](PlayerRecord& p) { p.land += 2; },
         [](PlayerRecord& p) { p.land -= 3; }, true},
        {"a deal kept", accepted, "", [](PlayerRecord& p) { p.food += 10; p.gold -= 5; },
         [](PlayerRecord& p) { p.gold += 5; }, false},
        {"a deal whose gold never reached the offerer", accepted, "", [](PlayerRecord& p) { p.food += 10; p.gold -= 5; },
         [](PlayerRecord&) {}, true},
        {"a deal that gave the reader too much", accepted, "", [](PlayerRecord& p) { p.food += 11; p.gold -= 5; },
         [](PlayerRecord& p) { p.gold += 5; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir temp;
        const GameDir dir(temp.path());
        PlayerRecord other;
        other.god_name = "Other";
        other.land = c.other_land;
        other.people = 30;
        other.gold = 100;
        write_realms(dir, other);
        PlayerRecord own;
        own.god_name = "Caller";
        // 50 of each is enough for every case to subtract from without going below zero; the
        // largest loss is 15 gold.
        own.land = own.people = own.gold = own.food = own.extra_weapons = 50;
        // Points at record 0 of the combat file written below, whose defender is realm 1.
        own.siege_index = 0;
        SiegeRecord siege;
        siege.defender = 1;
        const auto encoded = siege_record_layout().encode(siege);
        dir.write_bytes(kCombatFile, std::vector<std::uint8_t>(encoded.begin(), encoded.end()));
        const std::string before = "Main Menu\r\n";
        ActionWatch watch;
        // Starts the watch on the untouched state. The size marks where the action's own text
        // begins, so the menu shown earlier is not taken for its result.
        watch.start(c.action, own, dir, before.size());
        c.own(own);
        c.other(other);
        // The caller's change stays in the held record passed to finish, while the other realm's
        // change has to reach the disk, where finish looks for it. Both must come after start, or
        // there would be no difference to measure.
        write_realms(dir, other);
        EXPECT_EQ(!watch.finish(own, dir, before + c.screen).empty(), c.fault);
    }
}

TEST(SeasonChecks, ASentTradeDealTakesWhatItOffersAndMailsItsTerms) {
    test::TempDir temp;
    const GameDir dir(temp.path());
    PlayerRecord other;
    other.god_name = "Other";
    write_realms(dir, other);
    // Offers 40 food for 12 gold to realm 1, whose mailbox is MAIL2.DAT: mailbox numbers run one
    // ahead of realm numbers.
    const Action sent{"trade", "deal sent", 1, "", {40, 0, 0, 0, 0, 0, 0, 0, 0, 12}};
    struct Case {
        const char* what;
        std::int32_t food_left;
        const char* mailed_food;
        bool fault;
    };
    // From 50 food, an offer of 40 must leave 10. With 9 left, 41 has gone; with 41 in the mail,
    // the terms promise one more than was taken.
    const Case cases[] = {
        {"the offer leaves and is mailed", 10, "40", false},
        {"more left the realm than was offered", 9, "40", true},
        {"the mail offers more than left", 10, "41", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory serves all three cases, so the mailbox is rewritten each time to hold just
        // this case's deal.
        dir.write_lines("MAIL2.DAT", trade_deal(c.mailed_food, "12"));
        PlayerRecord own;
        own.god_name = "Caller";
        own.food = 50;
        ActionWatch watch;
        // Offset 0 because the whole screen text given to finish belongs to this action.
        watch.start(sent, own, dir, 0);
        own.food = c.food_left;
        EXPECT_EQ(!watch.finish(own, dir, "Trade Deal Sent!\r\n").empty(), c.fault);
    }
}

}  // namespace
}  // namespace vorth::sim
