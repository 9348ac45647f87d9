// Saves pictures of the window in both views and a message box, in Japanese and in English,
// for a person to look at:
//   xvfb-run build/tests/qt/dravolin_snapshots OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "MainWindow.h"
#include "TextCatalog.h"
#include "Translation.h"

namespace {

void Snap(const QDir& folder, const QString& language) {
    MainWindow window;
    window.show();
    QTest::qWait(300);
    window.grab().save(folder.filePath(language + QStringLiteral("-automatic.png")));
    qobject_cast<QPushButton*>(window.Control(ControlId::Button3))->click();
    QTest::qWait(300);
    window.grab().save(folder.filePath(language + QStringLiteral("-manual.png")));
    QTimer::singleShot(300, [&] {
        QWidget* box = QApplication::activeModalWidget();
        box->grab().save(folder.filePath(language + QStringLiteral("-message.png")));
        box->close();
    });
    window.MessageBox(Text(TextId::OutputFolderMissing), Text(TextId::Error),
                      {.Path = "/home/user/music/out/", .Reason = "No such file or directory"});
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QApplication::setFont(MainWindow::DesignedFont());
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    UseLanguage(Language::Japanese);
    Snap(folder, QStringLiteral("ja"));
    UseLanguage(Language::English);
    Snap(folder, QStringLiteral("en"));
    return 0;
}
