#include "ui/qt/RunWindow.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTranslator>

#include "preview/QtLoopPlayer.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtTranslation.h"
#include "ui/qt/StopSignalWatcher.h"
#include "ui/TextCatalog.h"

namespace {

constexpr int kNoDisplay = 2;
constexpr int kStoppedBySignal = 130;  // as the command line's

constexpr const char* kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// The variables that name something to show a window on, as NAME=value: an X or Wayland
// display, or a platform the user chose by hand (offscreen, say); empty when there is none.
std::string DisplayNames() {
    std::string names;
    for (const char* name : kDisplayVariables) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        names += (names.empty() ? "" : ", ") + std::string(name) + "=" + value;
    }
    return names;
}

// Qt's messages while the application starts, held back: when no platform can start, Qt
// prints a page of plugin diagnostics and aborts, and the user should read one line instead.
struct HeldMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};
std::vector<HeldMessage> gHeldMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::cerr << "dravolin: " << Text(TextId::DisplayUnreachable, {DisplayNames()}) << '\n';
        std::_Exit(kNoDisplay);
    }
    gHeldMessages.push_back({type, context.category ? context.category : "", text});
}

// Makes the application, or ends the program with one line when no display answers.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& held : gHeldMessages) {
        previous(held.Type, QMessageLogContext(nullptr, 0, nullptr, held.Category.c_str()), held.Text);
    }
    gHeldMessages.clear();
    return app;
}

}  // namespace

int RunWindow(int argc, char** argv, Language language) {
    if (DisplayNames().empty()) {
        std::cerr << "dravolin: " << Text(TextId::NoDisplay) << '\n';
        return kNoDisplay;
    }
    const std::unique_ptr<QApplication> app = StartApplication(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("dravolin"));
    QApplication::setFont(MainWindow::DesignedFont());  // message boxes too
    QTranslator qtTexts;  // the standard dialogs'; English is Qt's own
    if (language == Language::Japanese) InstallQtJapanese(qtTexts);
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
    const int code = stopSignals.Caught() ? kStoppedBySignal : 0;
    QtLoopPlayer::EndNowIfThreadLeftBehind(code);  // the window is gone, and its files with it
    return code;
}
