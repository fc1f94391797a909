#pragma once
namespace vorth {

struct Visit;

// True (after telling the caller) when the realm is still under protection and may not use the
// function it asked for.
bool protection_guard(Visit& v);

}  // namespace vorth
