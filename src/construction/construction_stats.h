#pragma once
// The realm's gifts and built castle parts side by side, each with its hit points.
namespace vorth {

struct Visit;

// Construction menu key 1.
void construction_stats(Visit& v);

}  // namespace vorth
