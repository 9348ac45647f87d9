// Saves pictures of the window in both views, for a person to look at:
//   xvfb-run build/tests/qt/dravolin_snapshots OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include "MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QApplication::setFont(MainWindow::DesignedFont());
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    MainWindow window;
    window.show();
    QTimer::singleShot(500, [&] {
        window.grab().save(folder.filePath(QStringLiteral("automatic.png")));
        qobject_cast<QPushButton*>(window.Control(ControlId::Button3))->click();
        QTimer::singleShot(500, [&] {
            window.grab().save(folder.filePath(QStringLiteral("manual.png")));
            QTimer::singleShot(500, [&] {
                QWidget* box = QApplication::activeModalWidget();
                box->grab().save(folder.filePath(QStringLiteral("message.png")));
                box->close();
            });
            window.MessageBox("出力フォルダが見つかりません", "エラー", {.Path = "/home/user/out/"});
            QApplication::quit();
        });
    });
    return QApplication::exec();
}
