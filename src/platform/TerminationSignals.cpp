#include "platform/TerminationSignals.h"

#include <signal.h>

#include <initializer_list>

namespace platform {

namespace {
volatile sig_atomic_t s_requested = 0;
volatile sig_atomic_t s_ending = 0;

void Note(int sig) {
    if (s_requested) {
        // The first request was never seen: the program is stuck, so this one ends it.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    s_requested = 1;
    s_ending = 1;
}
}  // namespace

void InstallTerminationSignals() {
    s_requested = 0;
    s_ending = 0;
    struct sigaction sa {};
    sa.sa_handler = &Note;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&sa.sa_mask, sig);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool TakeTerminationRequest() {
    if (!s_requested) return false;
    s_requested = 0;
    return true;
}

bool TerminationRequested() { return s_ending != 0; }

}  // namespace platform
