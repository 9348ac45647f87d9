#pragma once

#include <iostream>

#include <unistd.h>

#include "cli/ConsolePlatform.h"
#include "ui/MainForm.h"

// The window on a terminal: the console platform, the form over it, and Ctrl-C wired to
// the exit button. Progress is drawn only when standard error is a terminal.
struct ConsoleForm {
    ConsolePlatform Platform{std::cerr, isatty(STDERR_FILENO) == 1};
    TForm1 Form{Platform};

    ConsoleForm() {
        Platform.OnInterrupt([this] { Form.Button4Click(); });
    }
};
