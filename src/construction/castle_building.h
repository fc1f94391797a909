#pragma once
// Raising the castle part by part, strictly in order, and mending the parts already built.
namespace vorth {

struct Visit;

// Rebuild/Make, C. Works on the caller's realm in memory.
void build_castle(Visit& v);

}  // namespace vorth
