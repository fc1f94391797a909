#pragma once
// Main menu key 5: the door to everything military.
namespace vorth {
struct Visit;
void military_menu(Visit& v);
}  // namespace vorth
