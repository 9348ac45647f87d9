#include "CommandLine.h"
#include "RunWindow.h"
#include "StopSignals.h"
#include "Translation.h"

int main(int argc, char** argv) {
    IgnoreWriteSignals();
    UseLanguage(SystemLanguage());
    if (argc <= 1) return RunWindow(argc, argv);
    return RunCommandLine(argc, argv);
}
