#include "ConsolePlatform.h"

#include <csignal>
#include <ostream>

#include "LocalFiles.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void OnSigint(int) { gInterrupted = 1; }

constexpr const char* kClearLine = "\r\033[K";

}  // namespace

ConsolePlatform::ConsolePlatform(std::ostream& err, bool showProgress) : err_(err), showProgress_(showProgress) {
    gInterrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnSigint;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;  // a second Ctrl-C ends the program at once
    sigaction(SIGINT, &action, nullptr);
}

ConsolePlatform::~ConsolePlatform() {
    ClearProgress();
    std::signal(SIGINT, SIG_DFL);
}

bool ConsolePlatform::Interrupted() const { return gInterrupted != 0; }

int ConsolePlatform::ExitStatus(bool succeeded) const {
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

void ConsolePlatform::ProcessMessages() {
    if (gInterrupted && !interruptHandled_) {
        interruptHandled_ = true;
        if (exitButton_) exitButton_();
    }
}

void ConsolePlatform::MessageBox(const std::string& text, const std::string& caption) {
    PrintLine(caption.empty() ? text : text + " (" + caption + ")");
}

void ConsolePlatform::ShowError(const std::string& text) {
    errorShown_ = true;
    PrintLine(text);
}

bool ConsolePlatform::FolderExists(const std::string& path) { return LocalFolderExists(path); }

void ConsolePlatform::DeleteFile(const std::string& path) { DeleteLocalFile(path); }

void ConsolePlatform::PrintLine(const std::string& line) {
    ClearProgress();
    err_ << "dravolin: " << line << '\n' << std::flush;
}

void ConsolePlatform::ClearProgress() {
    if (!progressShown_) return;
    err_ << kClearLine << std::flush;
    progressShown_ = false;
}
