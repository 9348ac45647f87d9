#include "cli/CommandLine.h"
#include "ui/qt/RunWindow.h"
#include "ui/ScratchFolder.h"
#include "ui/StopSignals.h"
#include "translations/Translation.h"

int main(int argc, char** argv) {
    IgnoreWriteSignals();
    ScratchFolder::RemoveAbandoned();  // what killed runs left, a joined input of up to 2 GiB say
    const Language language = SystemLanguage();
    UseLanguage(language);
    if (argc <= 1) return RunWindow(argc, argv, language);
    return RunCommandLine(argc, argv);
}
