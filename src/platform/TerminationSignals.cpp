#include "platform/TerminationSignals.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {
volatile sig_atomic_t s_requested = 0;

void Note(int) { s_requested = 1; }
}  // namespace

void InstallTerminationSignals() {
    struct sigaction sa {};
    sa.sa_handler = &Note;
    sigemptyset(&sa.sa_mask);
    // A second signal ends the program at once, should a modal loop (a message box) keep
    // the first one from being seen.
    sa.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool TakeTerminationRequest() {
    if (!s_requested) return false;
    s_requested = 0;
    return true;
}

}  // namespace platform
