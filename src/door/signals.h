#pragma once
// Hang-up and termination arrive as signals (the BBS sends SIGHUP when the caller drops, then
// SIGTERM, then SIGKILL a few seconds later). The handlers only note them; the door acts on the
// note at its next read or write, where ending the visit is safe.
namespace vorth {

void install_door_signals();
// The signal noted since start (SIGHUP, SIGTERM, SIGINT), or 0.
int pending_door_signal();
// For tests: forget a noted signal.
void clear_door_signal();

}  // namespace vorth
