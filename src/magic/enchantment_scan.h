#pragma once
// What the enchantments on a realm do each turn: their effects, their countdown and their expiry.
#include "core/player_record.h"

namespace vorth {

struct Visit;

// The enchantments whose effect the turn itself carries out; each is set when a slot of that
// name was met in this turn's scan.
struct TurnSpellFlags {
    bool preservation = false;
    bool sun_burn = false;
    bool rebirth = false;
    bool decay = false;
    bool night_shade = false;
    bool mass_infection = false;
    bool addiction = false;
    bool good_luck = false;
    bool bad_luck = false;
    bool flourish = false;
};

// One pass over the caller's 25 slots: every effect, one turn off each count, and the expiry of
// what has run out. Fresh flags every call.
TurnSpellFlags apply_enchantment_effects(Visit& v);

enum class FloodTarget { Gifts, CastleParts };

// A flood's further damage: up to three hits on the lowest-numbered items held that can be hurt.
void flood_damage(Visit& v, FloodTarget target);

}  // namespace vorth
