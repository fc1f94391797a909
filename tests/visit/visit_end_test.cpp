// However a visit ends, the realm it entered is written back once; one that never entered writes nothing.
#include <gtest/gtest.h>

#include "core/game_day.h"
#include "core/news_files.h"
#include "core/player_store.h"
#include "game/exit_handler.h"
#include "support/game_fixture.h"
#include "support/realms.h"
#include "support/vterm_screen.h"

namespace vorth::test {
namespace {

// Plays scripted calls against a game with two realms and checks what the end of a visit leaves on
// disk and on the caller's screen. The harness starts realm 0 as already visited today with four
// turns left, and realm 1 as the other party. Most tests feed keys through play, where running out
// of keys counts as a dropped line; two fill in the visit by hand and call exit_handler directly.
// Results are read back from the stored records and news files, or from the output the line
// collected.
struct ReturningCaller : GameHarness {
    ReturningCaller() {
        game_under_way_today(*this);
        PlayerRecord me = living_realm("Ada Quill", "Zeus", "Olympus");
        me.visited_today = 1;
        me.turns_left = 4;
        put_realm(visit, 0, me);
        put_realm(visit, 1, living_realm("Bo Vine", "Hera", "Argos"));
    }
    std::string player_file() const { return dir.read("PLAYER.DAT"); }
};

TEST(VisitEnd, HangingUpAtTheTitleScreenLeavesPlayerDatAsItWas) {
    ReturningCaller h;
    const std::string before = h.player_file();
    for (const char* keys : {"", "y", "y x", "y xI"}) {
        // One harness plays all four scripts, so the flag and any unread keys of the round before
        // are cleared first. None of the scripts sends the E that enters the realm, so not a byte
        // of the file may differ.
        h.visit.exit_handler_ran = false;
        h.line.input.clear();
        h.play(keys);
        EXPECT_EQ(h.player_file(), before) << keys;
    }
}

TEST(VisitEnd, HangingUpAfterEnteringWritesTheRealmBack) {
    // At the mail check, at the news, at the main menu, and inside a feature.
    for (const char* keys : {"y xE", "y xE ", "y xE  ", "y xE  *", "y xE  9"}) {
        ReturningCaller h;
        // The star script gets a space for the MORE prompt and a second star, so that visit
        // switches auto-pay on and off again before the line drops.
        VisitEnd end = h.play(std::string(keys) + (std::string(keys) == "y xE  *" ? " *" : ""));
        EXPECT_EQ(end.reason, EndReason::CarrierLost) << keys;
        EXPECT_TRUE(h.visit.exit_handler_ran);
        PlayerRecord saved = get_realm(h.visit, 0);
        EXPECT_EQ(saved.visited_today, 1) << keys;
        // Still the four turns the harness gave: entering and looking around spends none.
        EXPECT_EQ(saved.turns_left, 4) << keys;
    }
}

TEST(VisitEnd, LeavingByChoiceGivesTheTerminalBackAtTheStartOfALine) {
    // The BBS's next words, or the sysop's shell prompt, start a line of their own.
    for (const char* leaving : {" xE  qy", " xQ"}) {
        for (const char* ansi : {"y", "n"}) {
            const std::string keys = ansi + std::string(leaving);
            SCOPED_TRACE(keys);
            ReturningCaller h;
            VisitEnd end = h.play(keys);
            EXPECT_FALSE(end.reason);
            // What finish sends counts too, so it has to run before the output is fed to the
            // screen. Columns count from 1, so 1 is the start of a line.
            h.door->finish(end.reason);
            VtermScreen screen;
            screen.feed(h.line.output);
            EXPECT_EQ(screen.cursor_column(), 1) << screen.dump();
        }
    }
}

TEST(VisitEnd, AutoPayFollowsTheSwitchToTheByteOnDisk) {
    ReturningCaller h;
    h.play("y xE  *");  // toggled on, then the line drops at the MORE prompt
    auto bytes = h.dir.read("PLAYER.DAT");
    EXPECT_EQ(static_cast<unsigned char>(bytes[1348]), 1);
    ReturningCaller twice;
    // The space between the stars answers the MORE prompt; the second star then takes the byte
    // from 1 back to 0.
    twice.play("y xE  * * qy");
    EXPECT_EQ(static_cast<unsigned char>(twice.dir.read("PLAYER.DAT")[1348]), 0);
    EXPECT_EQ(std::count(twice.line.output.begin(), twice.line.output.end(), '*') >= 2, true);
}

TEST(VisitEnd, TheExitHandlerRunsOnceAndSavesEvenWhenTheSiegeReportCannotBeMade) {
    ReturningCaller h;
    h.visit.new_player = h.visit.new_game = false;
    h.visit.player_held = hold_player(h.visit, 0);
    h.visit.player_number = 0;
    h.visit.player.gold = 777;
    h.visit.siege_land_taken = 40;
    h.visit.siege_victim = 9;  // no such realm: no report, but the realm is saved
    exit_handler(h.visit);
    EXPECT_EQ(get_realm(h.visit, 0).gold, 777);
    EXPECT_FALSE(h.game_dir.exists("NEWS1.DAT"));
    // The gold in memory now differs from the gold on disk, so a second save would show up as 1
    // instead of 777.
    h.visit.player.gold = 1;
    exit_handler(h.visit);  // a second call does nothing
    EXPECT_EQ(get_realm(h.visit, 0).gold, 777);
}

TEST(VisitEnd, TheSiegeAdvanceIsReportedOnceWithTheVisitsTotal) {
    ReturningCaller h;
    h.visit.new_player = h.visit.new_game = false;
    h.visit.player_held = hold_player(h.visit, 0);
    h.visit.player_number = 0;
    h.visit.siege_land_taken = 1500;
    h.visit.siege_victim = 1;
    exit_handler(h.visit);
    EXPECT_EQ(h.game_dir.read_lines_required("NEWS1.DAT"),
              (std::vector<std::string>{"", "`!Zeus `9takes another `$1,500 `9acres of `!Hera`9's land as",
                                        "`9the siege continues!"}));
    // The file number is the victim's realm, 1. The backquote and the character after it are a
    // colour code, so the text reads 1,500 acres, not 71,500.
    EXPECT_EQ(h.game_dir.read_lines_required("PLYRNEWS.1"),
              (std::vector<std::string>{"LINE>", "`8The siege advances and you lose `71,500 `8acres of land."}));
}

TEST(VisitEnd, ADeadRealmIsToldSoAndKeepsItsAcre) {
    ReturningCaller h;
    PlayerRecord me = get_realm(h.visit, 0);
    me.land = 0;
    put_realm(h.visit, 0, me);
    h.play("y xE   ");
    EXPECT_TRUE(h.shown("You are dead."));
    EXPECT_FALSE(h.shown("Main Menu"));
    // The record went in with 0 acres and reads back with 1 after the visit.
    EXPECT_EQ(get_realm(h.visit, 0).land, 1);
}

TEST(VisitEnd, CiviliansOnAnExpeditionKeepARealmAlive) {
    ReturningCaller h;
    PlayerRecord me = get_realm(h.visit, 0);
    me.people = 0;
    put_realm(h.visit, 0, me);
    SearchPartyRecord party;
    party.civilians = 3;
    // This is realm 0's expedition file. With no people at home, its 3 civilians are all that
    // keeps the caller from being told the realm is dead.
    h.game_dir.write_bytes("SEARCH0.DAT", search_party_layout().encode(party));
    h.play("y xE  qy");
    EXPECT_FALSE(h.shown("You are dead."));
    EXPECT_TRUE(h.shown("Quit Game"));
}

TEST(MainMenu, EnterTakesTheTurnOrQuitsWhenNoneAreLeft) {
    ReturningCaller h;
    PlayerRecord me = get_realm(h.visit, 0);
    me.turns_left = 0;
    put_realm(h.visit, 0, me);
    // With no turns left, the first Enter stands where the other scripts type q, and the second
    // where they type y.
    VisitEnd end = h.play("y xE  \r\r");
    EXPECT_FALSE(end.reason);  // left through the menu, not by hanging up
    EXPECT_TRUE(h.shown("Quit Game"));
}

TEST(MainMenu, AProtectedRealmIsRefusedSpellsCovertOpsAndTrade) {
    ReturningCaller h;
    PlayerRecord me = get_realm(h.visit, 0);
    me.protection_counter = -10;
    put_realm(h.visit, 0, me);
    h.play("y xE  6 c d qy");
    const std::string text = strip_ansi_for_test(h.line.output);
    std::size_t count = 0;
    for (std::size_t at = text.find("You are under protection"); at != std::string::npos;
         at = text.find("You are under protection", at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
}

TEST(MainMenu, ExpertModeAndTheCrystalPrismLine) {
    ReturningCaller h;
    PlayerRecord me = get_realm(h.visit, 0);
    me.gift_owned[24] = 1;
    put_realm(h.visit, 0, me);
    h.play("y xE  x");
    // The whole visit's output is searched, so this proves both texts appeared but not in which
    // order.
    const std::string text = strip_ansi_for_test(h.line.output);
    EXPECT_NE(text.find("Use Crystal Prism"), std::string::npos);
    EXPECT_NE(text.find("Select an Option (or X to toggle expert mode): "), std::string::npos);
}

}  // namespace
}  // namespace vorth::test
