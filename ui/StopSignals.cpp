/*
 * Passes the kStopSignals to one handler, noting each before that handler runs, and turns off the
 * signals a failed write raises.
 */
#include "ui/StopSignals.h"

#include "engine/FileStreams.h"

namespace {

void (*stopHandler)(int) = nullptr;

void OnStopSignal(int signal) {
    NoteStopSignal();
    stopHandler(signal);
}

}  // namespace

void CatchStopSignals(void (*handler)(int)) {
    ForgetStopSignal();
    // Set before sigaction, since a signal may come as soon as it returns.
    stopHandler = handler;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // and no SA_RESTART
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

void ReleaseStopSignals() {
    for (int signal : kStopSignals) std::signal(signal, SIG_DFL);
    ForgetStopSignal();
}

void IgnoreWriteSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
