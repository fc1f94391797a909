#pragma once
// What the planned callers' actions did, and whether what the rules move arrived where it went:
// each action is watched from the key that starts it to the next one (or the main menu), with the
// caller's held record, the other realm's record on disk and what the screen said.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/player_record.h"
#include "platform/game_dir.h"
#include "sim/policy.h"

namespace vorth::sim {

// The goods a realm holds that the rules move between realms, in the order the trade screens use
// (food, armour, weapons, mana, gold), then land and people.
struct Holdings {
    std::array<std::int64_t, 7> v{};
    static Holdings of(const PlayerRecord& p);
    Holdings operator-(const Holdings& o) const;
    Holdings& operator+=(const Holdings& o);
};
inline constexpr const char* kHoldingNames[] = {"food", "armour", "weapons", "mana", "gold", "land", "people"};
enum Holding { kFood, kArmour, kWeapons, kMana, kGold, kLand, kPeople };

struct ActionStats {
    std::int64_t uses = 0;
    Holdings own;     // what the caller's holdings changed by, summed over the uses
    Holdings target;  // and the other realm's
};

class ActionWatch {
public:
    // `output_at`: where in the visit's output the action began.
    void start(const Action& a, const PlayerRecord& own, const GameDir& dir, std::size_t output_at);
    // Ends the open action, adds it to the tally and returns what it broke (empty when nothing).
    std::vector<std::string> finish(const PlayerRecord& own, const GameDir& dir, std::string_view output);
    // The caller named the other realm only after the action began (a picker): its record from now.
    void retarget(int realm, const GameDir& dir);
    bool open() const { return open_; }

    std::map<std::string, ActionStats> tally;  // by "kind: name"
    int battles_won = 0;

private:
    bool open_ = false;
    Action action_;
    Holdings own_at_start_, target_at_start_;
    bool target_read_ = false;
    std::size_t output_at_ = 0;
};

// The realm a god name belongs to on disk, -1 none.
int realm_named(const GameDir& dir, std::string_view god_name);
// The last trade deal in realm n's mailbox: the five offered and five requested amounts.
std::optional<std::array<std::int64_t, 10>> last_trade_deal(const GameDir& dir, int realm);

}  // namespace vorth::sim
