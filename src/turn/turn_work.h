#pragma once
// The day's work: the caller assigns the people to farming, mining and preaching until satisfied
// with the plan, and the accepted plan produces food, gold, armour, weapons and mana.
namespace vorth {

struct Visit;
struct TurnSpellFlags;

void work_and_production(Visit& v, const TurnSpellFlags& flags);

}  // namespace vorth
