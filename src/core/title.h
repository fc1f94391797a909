#pragma once
// The first things a caller sees: the ANSI question and the title art.
namespace vorth {

struct Visit;

// Asks whether the caller's terminal shows ANSI colour; sets ansi_mode (and the door's colour output).
void ask_ansi(Visit& v);
// One of the four title screens at random, then a key.
void show_title_art(Visit& v);

}  // namespace vorth
