// The forge: naming, feeding mana, renaming; the weapon and armour outlast the visit.
#include "construction/forge.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "construction_fixture.h"
#include "core/game_day.h"

namespace vorth::test {
namespace {

struct Smith : ConstructionVisit {
    Smith() { visit.player.mana = 500; }
    bool forge(const std::string& keys) { return run(keys, forge_menu); }
};

const std::string k26 = "Abcdefghijklmnopqrstuvwxyz";
const std::string k25 = "Abcdefghijklmnopqrstuvwxy";

TEST(Forge, ANameLongerThanTwentyFiveIsRefusedWhenForging) {
    Smith h;
    EXPECT_TRUE(h.forge("1y" + k26 + "\r" + k25 + "\ry" + "100\r q"));
    EXPECT_TRUE(h.said("String too long."));
    EXPECT_EQ(h.visit.player.weapon_name, k25);
    EXPECT_EQ(h.visit.player.weapon_strength, 100);
    EXPECT_EQ(h.visit.player.mana, 400);
    EXPECT_TRUE(h.said("Weapon power is 100."));
}

TEST(Forge, DecliningOrLeavingTheNameEmptyMakesNothing) {
    for (const char* keys : {"2nq", "2y\rq", "2yShield\rn\rq"}) {
        Smith h;
        EXPECT_TRUE(h.forge(keys)) << keys;
        EXPECT_EQ(h.visit.player.armour_name, "") << keys;
        EXPECT_EQ(h.visit.player.mana, 500) << keys;
    }
}

TEST(Forge, TheInfusionIsBoundedByTheManaHeld) {
    Smith h;
    h.visit.player.armour_name = "Aegis";
    h.visit.player.armour_strength = 7;
    h.forge("2999\r\r q");  // more than is held: the entry offers the 500, Enter takes it
    EXPECT_TRUE(h.said("Aegis has 7 mana."));
    EXPECT_TRUE(h.said("[MAX: 500]"));
    EXPECT_EQ(h.visit.player.armour_strength, 507);
    EXPECT_EQ(h.visit.player.mana, 0);
    EXPECT_TRUE(h.said("Armour power is 507."));
}

TEST(Forge, ARealmInManaDebtCanAddNothing) {
    Smith h;
    h.visit.player.mana = -1;  // as a bound, -1 would mean "no bound"
    h.visit.player.weapon_name = "Spear";
    h.forge("110\r\r q");
    EXPECT_TRUE(h.said("[MAX: 0]"));
    EXPECT_EQ(h.visit.player.weapon_strength, 0);
    EXPECT_EQ(h.visit.player.mana, -1);
}

TEST(Forge, RenamingWithAnEmptyLineKeepsTheItem) {
    Smith h;
    h.visit.player.weapon_name = "Mjolnir";
    h.visit.player.weapon_strength = 300;
    EXPECT_TRUE(h.forge("3y\rq"));
    EXPECT_EQ(h.visit.player.weapon_name, "Mjolnir");
    EXPECT_EQ(h.visit.player.weapon_strength, 300);
}

TEST(Forge, RenamingRefusesALongNameSilentlyAndKeepsTheStrength) {
    Smith h;
    h.visit.player.weapon_name = "Mjolnir";
    h.visit.player.weapon_strength = 300;
    h.visit.player.armour_name = "Aegis";
    EXPECT_TRUE(h.forge("3y" + k26 + "\rGungnir\ryyBreastplate\ry q"));
    EXPECT_FALSE(h.said("String too long."));
    EXPECT_EQ(h.visit.player.weapon_name, "Gungnir");
    EXPECT_EQ(h.visit.player.weapon_strength, 300);
    EXPECT_EQ(h.visit.player.armour_name, "Breastplate");
    EXPECT_TRUE(h.said("Choose a name for your Armour:"));
}

TEST(Forge, TheWeaponKeepsItsNameAndStrengthFromOneVisitToTheNext) {
    GameHarness first;
    game_under_way_today(first);
    PlayerRecord me = living_realm("Ada Quill", "Zeus", "Olympus");
    me.visited_today = 1;
    me.mana = 500;
    put_realm(first.visit, 0, me);
    first.play("y xE  f1yThunderbolt\ry100\r qqy");

    GameHarness second;
    game_under_way_today(second);
    std::filesystem::copy_file(first.dir.file("PLAYER.DAT"), second.dir.file("PLAYER.DAT"),
                               std::filesystem::copy_options::overwrite_existing);
    // Straight to the infusion this time: no question about making a weapon.
    VisitEnd end = second.play("y xE  f150\r qqy");
    EXPECT_FALSE(end.fatal) << *end.fatal;
    const std::string text = strip_ansi_for_test(second.line.output);
    EXPECT_EQ(text.find("do not have a weapon"), std::string::npos);
    EXPECT_NE(text.find("Thunderbolt has 100 mana."), std::string::npos);
    PlayerRecord saved = get_realm(second.visit, 0);
    EXPECT_EQ(saved.weapon_name, "Thunderbolt");
    EXPECT_EQ(saved.weapon_strength, 150);
    EXPECT_EQ(saved.mana, 350);
}

}  // namespace
}  // namespace vorth::test
