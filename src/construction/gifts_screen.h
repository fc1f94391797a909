#pragma once
// The gifts and honours a realm's people have given their god.
namespace vorth {

struct Visit;

// Main menu key 2.
void gifts_screen(Visit& v);

}  // namespace vorth
