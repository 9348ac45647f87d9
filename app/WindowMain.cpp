#include "translations/Translation.h"
#include "ui/qt/RunWindow.h"
#include "ui/ScratchFolder.h"
#include "ui/StopSignals.h"

// The window's program, which `dravolin` with no arguments starts in its own place.
int main(int argc, char** argv) {
    IgnoreWriteSignals();
    ScratchFolder::RemoveAbandoned();  // what killed runs left, a joined input of up to 2 GiB say
    const Language language = SystemLanguage();
    UseLanguage(language);
    return RunWindow(argc, argv, language);
}
