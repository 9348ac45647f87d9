#include "RunWindow.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include <QApplication>

#include "MainWindow.h"
#include "StopSignalWatcher.h"
#include "TextCatalog.h"

namespace {

constexpr int kNoDisplay = 2;
constexpr int kStoppedBySignal = 130;  // as the command line's

// Whether there is anything to show a window on: an X or Wayland display, or a platform
// the user chose by hand (offscreen, say).
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace

int RunWindow(int argc, char** argv) {
    if (!HasDisplay()) {
        // Qt would print a page of plugin diagnostics and abort.
        std::cerr << "dravolin: " << Text(TextId::NoDisplay) << '\n';
        return kNoDisplay;
    }
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("dravolin"));
    QApplication::setFont(MainWindow::DesignedFont());  // message boxes too
    // Made before the window and gone after it, so that a signal during the window's cleanup
    // waits for the cleanup to end.
    StopSignalWatcher stopSignals;
    try {
        MainWindow window;
        stopSignals.OnStop([&window] { window.CloseForStopSignal(); });
        window.show();
        QApplication::exec();
        stopSignals.OnStop(nullptr);
    } catch (const std::exception& e) {
        // Only construction can get here: every handler is guarded inside the window.
        MainWindow::ModalMessageBox(nullptr, QMessageBox::Critical, QString::fromStdString(Text(TextId::AppTitle)),
                                    QString::fromStdString(e.what()), QString());
    }
    return stopSignals.Caught() ? kStoppedBySignal : 0;
}
