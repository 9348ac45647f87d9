#include "cli/CommandLine.h"
#include "ui/qt/RunWindow.h"
#include "ui/ScratchFolder.h"
#include "ui/StopSignals.h"
#include "translations/Translation.h"

int main(int argc, char** argv) {
    IgnoreWriteSignals();
    ScratchFolder::RemoveAbandoned();  // what killed runs left, a joined input of up to 2 GiB say
    UseLanguage(SystemLanguage());
    if (argc <= 1) return RunWindow(argc, argv);
    return RunCommandLine(argc, argv);
}
