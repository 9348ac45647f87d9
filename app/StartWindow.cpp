#include "app/StartWindow.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "ui/TextCatalog.h"

namespace {

constexpr int kWindowNotStarted = 2;  // as when there is no display
constexpr const char* kWindowProgram = "dravolin-window";

// Where the window's program is for the executable at self: beside it in the build folder,
// else where the install puts it (DRAVOLIN_WINDOW_DIR, relative to the executable's folder).
std::filesystem::path WindowProgram(const std::filesystem::path& self) {
    const std::filesystem::path beside = self.parent_path() / kWindowProgram;
    std::error_code error;
    if (std::filesystem::exists(beside, error)) return beside;
    return (self.parent_path() / DRAVOLIN_WINDOW_DIR / kWindowProgram).lexically_normal();
}

}  // namespace

int StartWindow(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path program = WindowProgram(self);
    if (!error) {
        execv(program.c_str(), argv);
        error.assign(errno, std::generic_category());
    }
    std::cerr << "dravolin: " << Text(TextId::WindowNotStarted, {program.string(), std::strerror(error.value())}) << '\n';
    return kWindowNotStarted;
}
