/*
 * Messages and progress share one error stream, so a printed line first wipes a drawn caption, and
 * progressShown_ remembers whether there is one. The signal handler only sets a process-wide flag;
 * the exit button's handler runs later, from PollStopRequest, in the normal flow of control.
 * ExitStatus combines the same flag with the error noted by ShowError.
 */
#include "cli/ConsolePlatform.h"

#include <csignal>
#include <ostream>

#include "ui/LocalFiles.h"
#include "ui/StopSignals.h"

namespace {

// File-wide because a signal handler is given no object; platforms alive at the same time would
// share it.
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnStopSignal(int) { gInterrupted = 1; }

constexpr const char* kClearLine = "\r\033[K";

}  // namespace

ConsolePlatform::ConsolePlatform(std::ostream& err, bool showProgress) : err_(err), showProgress_(showProgress) {
    // Cleared before the handler is installed, so a signal that comes right after is not wiped
    // out.
    gInterrupted = 0;
    CatchStopSignals(OnStopSignal);
}

ConsolePlatform::~ConsolePlatform() {
    ClearProgress();
    ReleaseStopSignals();
}

bool ConsolePlatform::Interrupted() const { return gInterrupted != 0; }

int ConsolePlatform::ExitStatus(bool succeeded) const {
    // Tested first, so an interrupt outranks success and failure; 130 is the shell's 128 plus 2
    // for SIGINT.
    if (gInterrupted) return 130;
    return succeeded && !errorShown_ ? 0 : 1;
}

void ConsolePlatform::SetCaption(const std::string& text, CaptionKind kind) {
    switch (kind) {
    case CaptionKind::Warning:
        PrintLine(text);
        break;
    case CaptionKind::Plain:
        ClearProgress();
        break;
    case CaptionKind::Progress:
        if (showProgress_) {
            err_ << kClearLine << text << std::flush;
            progressShown_ = true;
        }
        break;
    }
}

void ConsolePlatform::ProcessMessages() { PollStopRequest(); }

void ConsolePlatform::PollStopRequest() {
    if (gInterrupted && !interruptHandled_) {
        // Set before the call, so a handler that polls again does not start itself a second time.
        interruptHandled_ = true;
        if (exitButton_) exitButton_();
    }
}

void ConsolePlatform::MessageBox(const std::string& text, const std::string& caption, const MessageDetail& detail) {
    std::string line = caption.empty() ? text : text + " (" + caption + ")";
    if (const std::string summary = detail.Summary(); !summary.empty()) line += ": " + summary;
    PrintLine(line);
}

void ConsolePlatform::ShowError(const std::string& text) {
    errorShown_ = true;
    PrintLine(text);
}

bool ConsolePlatform::FolderExists(const std::string& path) { return LocalFolderExists(path); }

void ConsolePlatform::PrintLine(const std::string& line) {
    ClearProgress();
    err_ << "dravolin: " << line << '\n' << std::flush;
}

void ConsolePlatform::ClearProgress() {
    if (!progressShown_) return;
    err_ << kClearLine << std::flush;
    progressShown_ = false;
}
