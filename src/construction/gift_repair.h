#pragma once
// Mending the gifts a realm's people gave it. Gifts cannot be made, only restored.
namespace vorth {

struct Visit;

// Rebuild/Make, M. Works on the caller's realm in memory.
void repair_gifts(Visit& v);

}  // namespace vorth
