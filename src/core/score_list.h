#pragma once
// The "Player Scores" list of every realm. It also keeps the derived numbers of the records up to
// date: each realm's army totals, ratings and power are worked out afresh and written back.
namespace vorth {

struct Visit;

// `save_first`: the caller's own realm is written before the list, so it shows as it is now.
void score_list(Visit& v, bool save_first);

}  // namespace vorth
