// CPU time of one whole turn of a large realm: every enchantment slot in use, every gift and castle
// part held, an army to pay; the caller answers every question with Enter.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/visit.h"
#include "door/door.h"
#include "magic/enchantments.h"
#include "platform/clock.h"
#include "turn/take_turn.h"

namespace {

// Plays the same turn over and over and reports the mean CPU time and bytes sent. The program
// builds one realm record, restores it before each turn and runs the turn through a real door
// whose connection is this class. Input is an endless run of Enter keys, so no read waits for a
// caller, and output is only counted, so no terminal's speed enters the figure.
class EnterForever final : public vorth::Connection {
public:
    vorth::ReadResult read(std::string& out, int) override {
        out += '\r';
        return vorth::ReadResult::Data;
    }
    bool write(std::string_view bytes) override {
        bytes_ += bytes.size();
        return true;
    }
    std::size_t bytes_ = 0;
};

vorth::PlayerRecord large_realm() {
    vorth::PlayerRecord p;
    p.user_name = "Bench Mark";
    p.god_name = "Chronos";
    p.realm_name = "Clockwork";
    p.deity = 18;
    p.people = 2'000'000'000;
    p.land = 1'000'000;
    p.food = 2'000'000'000;
    p.gold = 2'000'000'000;
    p.mana = 1'000'000;
    p.support = 90;
    p.life = p.max_life = 1000;
    p.units = {50'000'000, 20'000'000, 10'000'000, 1000, 100'000};
    p.turns_left = 30'000;
    p.gift_countdown = 30'000;
    // The three shares add up to 100: 40 + 30 + 30.
    p.gold_division = 40;
    p.armour_division = 30;
    p.weapon_division = 30;
    p.mining_investment = p.farming_investment = p.preaching_investment = 1e12;
    for (auto& type : p.treaty_partner) type.fill(3);
    p.gift_owned.fill(1);
    p.castle_owned.fill(1);
    p.gift_hp.fill(100);
    p.castle_hp.fill(100);
    const char* names[] = {"Preservation", "Crop Dusting", "Farming Disorder", "Mining Disorder", "Pure Luck",
                           "Good Luck", "Bad Luck", "Full Moon", "Sun Burn", "Casino", "Flourish", "Rebirth",
                           "Decay", "Hate upon", "Broken Heart upon", "Waterfall", "Altar Flame", "Weakness upon",
                           "Blessing upon", "Accelerated Growth", "Golden Warmth", "Flood", "Flood", "Regrowth",
                           "Mass Infection"};
    // Paired with the names by index, so both lists must keep 25 entries in step: entry 13 is Hate
    // upon with Farmers, and the two Floods at 21 and 22 differ only by Monuments and castle.
    const char* details[] = {"", "", "", "", "", "", "", "", "", "", "", "", "", "Farmers", "Miners", "", "",
                             "Preachers", "Farmers", "", "", "Monuments", "castle", "", ""};
    for (int i = 0; i < 25; ++i) vorth::add_enchantment(p, names[i], details[i], 30'000, false);
    return p;
}

}  // namespace

int main() {
    // The process id in the name keeps benches running at the same time out of each other's
    // directories.
    const auto dir_path = std::filesystem::temp_directory_path() / ("vorth_bench_turn_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_path);
    vorth::GameDir dir(dir_path.string());
    vorth::FixedClock clock(vorth::CalendarDate{2026, 12, 22, 2, 12, 0, 0});
    auto line = std::make_unique<EnterForever>();
    // Taken before the move below hands the object to the door; it stays valid only while the door
    // keeps that connection.
    EnterForever& counter = *line;
    vorth::Door door(std::move(line), clock, vorth::DoorSettings{}, dir);
    door.set_ansi(true);
    vorth::Visit v(door, dir, clock);
    v.player_number = 0;
    v.new_player = v.new_game = false;
    v.gift_table.hp_max.fill(500);
    v.castle_table.hp_max.fill(500);
    const vorth::PlayerRecord realm = large_realm();

    constexpr int kTurns = 2000;
    // Processor time of this process, not elapsed time, so time spent waiting is left out.
    const std::clock_t start = std::clock();
    for (int i = 0; i < kTurns; ++i) {
        // A turn changes the player's record, so without this copy later turns would measure a
        // different realm. The copy itself is inside the timed loop.
        v.player = realm;
        vorth::take_turn(v);
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    std::filesystem::remove_all(dir_path);
    // For example, 0.5 s over 2000 turns prints as 250.0 us; the bytes are divided as whole
    // numbers, dropping any remainder.
    std::printf("one turn of a large realm (25 enchantments, every gift): %.1f us of CPU, %zu bytes sent per turn\n",
                seconds / kTurns * 1e6, counter.bytes_ / kTurns);
    return 0;
}
