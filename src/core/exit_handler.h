#pragma once
// How a visit ends: whichever way it ends, the exit handler runs exactly once and writes the
// caller's realm back (unless the caller never entered one).
#include <exception>

namespace vorth {

struct Visit;

// Thrown to end the program from inside a feature (the caller quit), like a door-noticed end.
class VisitQuit : public std::exception {
public:
    const char* what() const noexcept override { return "the caller left the game"; }
};

[[noreturn]] void end_program(Visit& v);

// Reports the siege advance of the visit and writes the caller's realm. Safe to call twice: only
// the first call does anything.
void exit_handler(Visit& v);

}  // namespace vorth
