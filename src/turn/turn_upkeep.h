#pragma once
// The army's keep: every soldier, at home or at a siege, costs food and gold each turn, and an
// army that cannot be paid loses a twentieth of each kind at home.
namespace vorth {

struct Visit;

void army_upkeep_step(Visit& v);

}  // namespace vorth
