#pragma once
// Buying land for gold or mana, at a price that rises with the realm's size, up to the game's
// limit of acres between two turns.
namespace vorth {

struct Visit;

// Construction menu key 3. Works on the caller's realm in memory.
void buy_land(Visit& v);

}  // namespace vorth
