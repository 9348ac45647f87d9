#pragma once

#include <array>
#include <csignal>

// The signals that ask the program to end: Ctrl-C, the polite ends a terminal or a service
// manager sends, and the user signals, which the program has no other use for. Each stops
// the job in progress properly, so that no temporary file or scratch folder is left.
inline constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2};

// Runs handler on the first stop signal of each kind; a second of the same kind ends the
// program at once. A system call the signal interrupts is not restarted: an open() of a FIFO
// with nobody at the other end returns EINTR, so that one Ctrl-C is enough.
void CatchStopSignals(void (*handler)(int));

// Gives the stop signals back their default action.
void ReleaseStopSignals();

// A write to a pipe nobody reads, or beyond the file-size limit, fails with EPIPE or EFBIG
// and is reported and cleaned up as any failed write is, instead of ending the program.
void IgnoreWriteSignals();
