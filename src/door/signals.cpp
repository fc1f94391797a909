#include "door/signals.h"

#include <csignal>

namespace vorth {

namespace {
volatile std::sig_atomic_t g_signal = 0;

extern "C" void note_signal(int number) {
    // SIGHUP wins over a later SIGTERM: the message should say the carrier dropped.
    if (g_signal == 0) g_signal = number;
}
}  // namespace

void install_door_signals() {
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked poll must wake up and look at the note
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int pending_door_signal() { return g_signal; }

void clear_door_signal() { g_signal = 0; }

}  // namespace vorth
