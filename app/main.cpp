#include "app/StartWindow.h"
#include "cli/CommandLine.h"
#include "translations/Translation.h"
#include "ui/ScratchFolder.h"
#include "ui/StopSignals.h"

// The command line, free of Qt so that a subcommand starts at once; with no arguments the
// window's own program takes this process's place.
int main(int argc, char** argv) {
    UseLanguage(SystemLanguage());
    if (argc <= 1) return StartWindow(argv);
    IgnoreWriteSignals();
    ScratchFolder::RemoveAbandoned();  // what killed runs left, a joined input of up to 2 GiB say
    return RunCommandLine(argc, argv);
}
