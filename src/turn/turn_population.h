#pragma once
// How a turn changes the number of the realm's people: natural deaths and births before the work,
// and afterwards the pull of the religion, starvation and the meal.
namespace vorth {

struct Visit;
struct TurnSpellFlags;

void natural_deaths_and_births(Visit& v, const TurnSpellFlags& flags);

// People join or leave with support, land and hunger; then they eat, support settles and the
// soldiers are counted.
void religion_step(Visit& v, const TurnSpellFlags& flags);

}  // namespace vorth
