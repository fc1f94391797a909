// Help on the main menu: the topic screen, the prompt that completes a name while it is typed,
// and the sections it opens.
#include <gtest/gtest.h>

#include <string>

#include "relations/help_menu.h"
#include "support/feature_harness.h"
#include "support/game_fixture.h"

namespace vorth::test {
namespace {

struct Help : FeatureHarness {
    Help() {
        game_dir.write_lines("GAME.HLP", {"Construction>", "About building.", "<END", "Covert Operations>",
                                          "About spies.", "<END", "Pain In The Ass>", "You found it.", "<END",
                                          "Castles>", "About walls.", "<END"});
    }
    bool help(const std::string& keys) { return run(keys, [&] { help_menu(visit); }); }
    // The screen as it stood when the game waited for the key after the first `keys_before` keys.
    std::string screen_before_key(std::size_t keys_before) const {
        VtermScreen s;
        s.feed(line.output.substr(0, line.read_marks.at(keys_before)));
        return s.dump();
    }
    int headers() const { return static_cast<int>(count("Current Help Topics Are:")); }
};

TEST(HelpMenu, ListsTheTopicsInThreeColumns) {
    Help h;
    ASSERT_FALSE(h.help(""));
    auto screen = h.screen();
    const int title_row = screen->find_row("Current Help Topics Are:");
    EXPECT_EQ(title_row, 5);
    struct Place {
        const char* topic;
        int row, column;
    };
    for (const Place& p : {Place{"Castles", 7, 1}, Place{"Gifts", 7, 25}, Place{"Gods", 7, 45},
                           Place{"Attack Units", 8, 1}, Place{"Covert Operations", 11, 25}, Place{"Tips", 12, 25},
                           Place{"Forge", 12, 45}}) {
        SCOPED_TRACE(p.topic);
        EXPECT_EQ(screen->text_at(p.row, p.column, static_cast<int>(std::string(p.topic).size())), p.topic);
    }
    EXPECT_EQ(screen->row_text(6), std::string(80, '\xc4')) << screen->dump();
    EXPECT_EQ(screen->row_text(13), std::string(80, '\xc4'));
    EXPECT_EQ(screen->row_text(14), "List to topics.  Quit to Main");
    EXPECT_EQ(screen->row_text(17), "Choose your Topic:");
    // Quit and List are commands, not topics on the screen.
    for (int row = 7; row <= 12; ++row) {
        EXPECT_EQ(screen->row_text(row).find("Quit"), std::string::npos);
        EXPECT_EQ(screen->row_text(row).find("List"), std::string::npos);
    }
}

TEST(HelpMenu, CompletesTheFirstTopicInTableOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},          {"c", "Castles"},        {"cas", "Castles"},          {"CASTING", "Casting Spells"},
        {"Co", "Construction"}, {"cov", "Covert Operations"}, {"s", "Spell Casting"}, {"t", "Take Turn"},
        {"to", "Town Crier"}, {"q", "Quit"},         {"l", "List"},               {"x", ""},
        {"castlesz", ""},  {"Pain", ""},            {"agreements/treaties", "Agreements/Treaties"},
    };
    for (const auto& [typed, topic] : cases) EXPECT_EQ(complete_topic(typed), topic) << typed;
}

TEST(HelpMenu, TheFieldShowsTheCompletionUnderTheTypedLetters) {
    Help h;
    ASSERT_FALSE(h.help("Co"));
    auto screen = h.screen();
    EXPECT_EQ(screen->text_at(17, 20, 12), "Construction");
    EXPECT_EQ(screen->colour_at(17, 20), 14);  // typed: yellow
    EXPECT_EQ(screen->colour_at(17, 21), 14);
    EXPECT_EQ(screen->colour_at(17, 22), 15);  // the rest of the completion: white
    // A longer completion leaves nothing behind when a shorter one replaces it.
    Help shorter;
    ASSERT_FALSE(shorter.help("Cov\b\b\bGo"));
    EXPECT_EQ(shorter.screen()->row_text(17), "Choose your Topic: Gods");
}

TEST(HelpMenu, EnterOpensTheCompletedTopicAndAsksAgain) {
    Help h;
    ASSERT_TRUE(h.help("Co\r Cov\r pain in the ASS\r q\r"));
    const std::string text = h.text();
    const auto construction = text.find("About building.");
    const auto covert = text.find("About spies.");
    const auto hidden = text.find("You found it.");
    ASSERT_NE(construction, std::string::npos);
    ASSERT_NE(covert, std::string::npos);
    ASSERT_NE(hidden, std::string::npos);
    EXPECT_LT(construction, covert);
    EXPECT_LT(covert, hidden);
    // Each section is followed by its MORE prompt, two empty lines and a fresh prompt.
    EXPECT_NE(text.find("About building.\r\n\r\n", construction), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\n\r\nChoose your Topic: ", construction), std::string::npos);
    EXPECT_EQ(h.count("Choose your Topic: "), 4u);
    EXPECT_EQ(h.headers(), 1);
}

TEST(HelpMenu, ListNothingAndUnknownLettersDrawTheTopicsAgain) {
    for (const char* keys : {"l\r", "\r", "x\r", "list\r", "zzz\r"}) {
        SCOPED_TRACE(keys);
        Help h;
        ASSERT_TRUE(h.help(std::string(keys) + "q\r"));
        EXPECT_EQ(h.headers(), 2);
    }
}

TEST(HelpMenu, QuitEndsTheHelpAnyCase) {
    for (const char* keys : {"q\r", "QUIT\r", "Qu\r"}) {
        SCOPED_TRACE(keys);
        Help h;
        EXPECT_TRUE(h.help(keys));
        EXPECT_EQ(h.headers(), 1);
    }
}

TEST(HelpMenu, OnlyPrintableKeysUpToTheLongestNameJoinTheText) {
    Help h;
    // An arrow key in the middle is no letter; past 20 letters nothing more is taken, so thirteen
    // Backspaces after "Castles" and thirteen or more x's leave "Castles".
    ASSERT_TRUE(h.help("Co\x1b[Av\r " + std::string("Castles") + std::string(20, 'x') + std::string(13, '\b') + "\r q\r"));
    EXPECT_TRUE(h.shown("About spies."));
    EXPECT_TRUE(h.shown("About walls."));
    EXPECT_EQ(h.headers(), 1);
}

// A file edited by hand: the marks of a section match in any case, with blanks after them.
TEST(HelpMenu, ASectionsMarksMatchInAnyCaseWithBlanksAfterThem) {
    Help h;
    h.game_dir.write_lines("GAME.HLP", {"castles>  \t", "About walls.", "<more ", "More walls.", "<End\t",
                                        "COVERT OPERATIONS> ", "About spies.", "<END"});
    ASSERT_TRUE(h.help("Cas\r  Cov\r q\r"));
    EXPECT_TRUE(h.shown("About walls."));
    EXPECT_TRUE(h.shown("More walls."));
    EXPECT_FALSE(h.shown("<more"));
    EXPECT_FALSE(h.shown("TOPIC NOT FOUND!"));
    EXPECT_EQ(h.count("About spies."), 1u);  // the castles' section ended at its mark
}

TEST(HelpMenu, AMissingSectionIsSaidToBeMissing) {
    Help h;
    ASSERT_TRUE(h.help("gif\r q\r"));
    EXPECT_TRUE(h.shown("TOPIC NOT FOUND!"));
    EXPECT_TRUE(h.shown("List topics or Quit."));
}

TEST(HelpMenu, APlainCallerGetsTheLettersEchoedAndNoEscapes) {
    Help h;
    h.set_ansi(false);
    ASSERT_TRUE(h.help("Co\b\bcov\r q\r"));
    EXPECT_EQ(h.line.output.find('\x1b'), std::string::npos);
    EXPECT_TRUE(h.shown("About spies."));
}

TEST(HelpMenu, MainMenuKeyHOpensItAndQuitReturnsToTheMenu) {
    GameHarness h;
    game_under_way_today(h);
    PlayerRecord me = living_realm("Ada Quill", "Zeus", "Olympus");
    me.visited_today = 1;
    me.turns_left = 4;
    put_realm(h.visit, 0, me);
    h.play("y xE  hcas\r q\rq");
    const std::string text = strip_ansi_for_test(h.line.output);
    const auto help = text.find("Current Help Topics Are:");
    ASSERT_NE(help, std::string::npos);
    EXPECT_NE(text.find("Castles", text.find("Choose your Topic:", help)), std::string::npos);
    EXPECT_NE(text.find("Main Menu", help), std::string::npos);
    EXPECT_TRUE(h.shown("Quit Game"));
}

}  // namespace
}  // namespace vorth::test
