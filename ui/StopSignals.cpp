#include "StopSignals.h"

void CatchStopSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // and no SA_RESTART
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

void ReleaseStopSignals() {
    for (int signal : kStopSignals) std::signal(signal, SIG_DFL);
}

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
