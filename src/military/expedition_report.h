#pragma once
// The expedition's share of every turn: its report, its events and its return home.
namespace vorth {

struct Visit;

// Good and Bad Luck on the realm shift the expedition's roll for events.
void expedition_turn_report(Visit& v, bool good_luck, bool bad_luck);

}  // namespace vorth
