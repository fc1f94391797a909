#pragma once
// The yield of the gifts and castle parts a realm holds, once each turn.
namespace vorth {

struct Visit;

void gift_turn_effects(Visit& v);

}  // namespace vorth
