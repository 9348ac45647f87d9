/*
 * Carries a signal to the event loop through a pipe: the handler sets a flag and writes a byte,
 * the notifier wakes, and Drain empties the pipe and calls back.
 */
#include "ui/qt/StopSignalWatcher.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "ui/StopSignals.h"

namespace {

int gPipe[2] = {-1, -1};
volatile std::sig_atomic_t gCaught = 0;

extern "C" void WakeWindowOnStopSignal(int) {
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    gCaught = 1;
    const char byte = 0;
    if (write(gPipe[1], &byte, 1) < 0) {
        // a full pipe already holds the news
    }
    errno = saved;
}

}  // namespace

StopSignalWatcher::StopSignalWatcher() {
    gCaught = 0;
    if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default action
    notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
    CatchStopSignals(WakeWindowOnStopSignal);
}

StopSignalWatcher::~StopSignalWatcher() {
    if (!notifier_) return;
    // Released before the ends close, since the handler writes to gPipe[1].
    ReleaseStopSignals();
    notifier_.reset();
    for (int& end : gPipe) {
        close(end);
        end = -1;
    }
}

bool StopSignalWatcher::Caught() const { return gCaught != 0; }

void StopSignalWatcher::Drain() {
    char bytes[64];
    // The pipe is non-blocking, so reading it empty fails and ends the loop instead of hanging the
    // window.
    while (read(gPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (onStop_) onStop_();
}
