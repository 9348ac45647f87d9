#include "RunWindow.h"

#include <exception>

#include <QApplication>

#include "MainWindow.h"
#include "TextCatalog.h"

int RunWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("dravolin"));
    QApplication::setFont(MainWindow::DesignedFont());  // message boxes too
    try {
        MainWindow window;
        window.show();
        QApplication::exec();
    } catch (const std::exception& e) {
        // Only construction can get here: every handler is guarded inside the window.
        MainWindow::ModalMessageBox(nullptr, QMessageBox::Critical,
                                    QString::fromStdString(Text(TextId::AppTitle)),
                                    QString::fromStdString(e.what()), QString());
    }
    return 0;
}
