#pragma once
// What the end of a turn gives back: Regrowth's repairs, the demi-god and the gift a devoted
// people bring their god, and the god's own life regained.
namespace vorth {

struct Visit;

void regrowth_repairs(Visit& v);
void demi_god_step(Visit& v);
void peoples_gift_step(Visit& v);
void life_step(Visit& v);

}  // namespace vorth
