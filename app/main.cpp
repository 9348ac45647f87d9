#include "CommandLine.h"
#include "RunWindow.h"
#include "Translation.h"

int main(int argc, char** argv) {
    UseLanguage(SystemLanguage());
    if (argc <= 1) return RunWindow(argc, argv);
    return RunCommandLine(argc, argv);
}
