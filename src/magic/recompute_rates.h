#pragma once
// The eight production rates rebuilt from their funds, then bent by the enchantments that act on
// rates, a realm upset by its god, and a siege against it.
namespace vorth {

struct Visit;

// Works on the caller's realm in memory; reloads the caller's expedition into the visit first.
// Returns the population figure the rates were measured against, for the investment screen.
double recompute_rates(Visit& v);

}  // namespace vorth
