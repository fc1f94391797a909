#pragma once
// Keys as the game sees them: a byte of CP437 text (32..126, 128..254) or one of these.
namespace vorth {

enum Key : int {
    kKeyCtrlC = 3,
    kKeyBackspace = 8,
    kKeyEnter = 13,
    kKeyUp = 0x101,
    kKeyDown = 0x102,
    kKeyRight = 0x103,
    kKeyLeft = 0x104,
};

}  // namespace vorth
