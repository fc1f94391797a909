#pragma once
// A random event of EVENTS.DAT put to the caller.
namespace vorth {

struct Visit;

// Plays event `event_number` (1..10) and sets it to 10, which the expedition's report reads as
// "go on with the expansion". A number outside 1..10 plays nothing.
void random_event(Visit& v, int& event_number);

}  // namespace vorth
