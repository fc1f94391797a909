#pragma once
// Main menu key 1: one turn of the realm's economy, from the bookkeeping to the day's turn used up.
namespace vorth {

struct Visit;

void take_turn(Visit& v);

}  // namespace vorth
