#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// Turns a stop signal (StopSignals.h) into a call on the window's thread, so that the
// window's own cleanup can run. The signal handler only writes a byte to a pipe, the one
// thing it may safely do; a notifier on the pipe calls back from the event loop, a nested
// one (a message box) included. One watcher at a time.
class StopSignalWatcher {
public:
    StopSignalWatcher();
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher&) = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

    // What a stop signal does; nothing until set.
    void OnStop(std::function<void()> onStop) { onStop_ = std::move(onStop); }
    // Whether a stop signal has come.
    bool Caught() const;

private:
    void Drain();

    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onStop_;
};
