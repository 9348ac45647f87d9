/*
 * Builds the Qt window from the tables in ControlTable.h and joins it to a TForm1. User actions
 * arrive as Qt signals and pass through Forward into the form or its values; a changed value comes
 * back through the observer to ShowValue, which updates the widget. The window is also the
 * Platform the form calls for captions, messages, widths and closing. The widgets must therefore
 * exist before the form is constructed, and the form before ShowValue runs. Strings are converted
 * at this border by ToQt and toStdString, as UTF-8.
 */
#include "ui/qt/MainWindow.h"

#include <span>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ui/DropRouting.h"
#include "ui/LocalFiles.h"
#include "preview/QtLoopPlayer.h"
#include "preview/QtPreviewPlayer.h"
#include "ui/qt/SeamEditorWindow.h"
#include "ui/qt/SlotGuard.h"
#include "ui/TextCatalog.h"
#include "ui/qt/UpDownArrows.h"
#include "ui/qt/WindowPlacement.h"

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

QString ToQt(TextId id) { return ToQt(Text(id)); }

bool IsAutoSizedLabel(ControlId id) {
    for (const ControlPlace& place : kLabels) {
        if (place.Id == id) return place.Kind == ControlKind::Label;
    }
    return false;
}

bool IsPathEdit(ControlId id) {
    for (const auto& [edit, kind] : kPathEdits) {
        if (edit == id) return true;
    }
    return false;
}

std::optional<TextId> ToolTipOf(ControlId id) {
    for (const auto& [control, tip] : kToolTips) {
        if (control == id) return tip;
    }
    return std::nullopt;
}

// A control's tooltip, with the whole of a text its width may cut above what it takes.
void ShowToolTip(QWidget* widget, ControlId id, const QString& whole) {
    const std::optional<TextId> tip = ToolTipOf(id);
    const QString takes = tip ? ToQt(*tip) : QString();
    // An empty path leaves the tip alone instead of a blank first line.
    widget->setToolTip(whole.isEmpty() ? takes : whole + QLatin1Char('\n') + takes);
}

bool HasLocalFile(const QMimeData* mime) {
    return mime != nullptr && mime->hasUrls() && !mime->urls().isEmpty() && mime->urls().front().isLocalFile();
}

// Only the path is taken: the file manager must never think the item was moved away.
void AcceptAsCopy(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// A sign drawn as an icon, for an action inside a path edit: "…" to browse.
QIcon TextIcon(const QFont& font, const QString& sign) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return QIcon(pixmap);
}

// How often a running folder search shows its progress.
constexpr int kFolderSearchPollMs = 100;

ControlRect RectOf(const QWidget* widget) {
    const QRect r = widget->geometry();
    return {r.left(), r.top(), r.width(), r.height()};
}

// Returns a widget owned by parent, so the pointers kept in controls_ need no delete.
QWidget* MakeControl(QWidget* parent, const ControlPlace& place) {
    const QString text = place.Text ? ToQt(*place.Text) : QString();
    QWidget* widget = nullptr;
    switch (place.Kind) {
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->setAcceptDrops(false);  // drops belong to the window, which routes them by position
        widget = edit;
        break;
    }
    case ControlKind::Button: {
        auto* button = new QPushButton(text, parent);
        // Enter belongs to the window, which runs the task file; Space presses a focused button.
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    case ControlKind::CheckBox:
        widget = new QCheckBox(text, parent);
        break;
    case ControlKind::UpDown:
        widget = new UpDownArrows(parent);
        break;
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->addItems({ToQt(TextId::Stereo), ToQt(TextId::Mono)});
        widget = combo;
        break;
    }
    case ControlKind::Label:
    case ControlKind::FixedLabel: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        if (place.Kind == ControlKind::FixedLabel) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        widget = label;
        break;
    }
    }
    widget->setGeometry(place.Left, place.Top, place.Width, place.Height);
    // adjustSize() must follow setGeometry(): it keeps the position and replaces the designed size
    // with one that fits the text.
    if (place.Kind == ControlKind::Label) widget->adjustSize();
    return widget;
}

}  // namespace

// The families are tried in order until one is installed. The size is in pixels, not points, so
// the text keeps the scale of the pixel positions in ControlTable.h whatever the screen's density.
QFont MainWindow::DesignedFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
    font.setPixelSize(12);
    return font;
}

// A null player makes the window create and own one here; a null loopPlayer stays null until
// OpenEditor needs it. Players passed in are not owned and must outlive the window's use of them.
MainWindow::MainWindow(MessageFunction showMessage, PreviewPlayer* player, PathDialog choosePath, LoopPlayer* loopPlayer)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      showMessage_(std::move(showMessage)),
      choosePath_(std::move(choosePath)),
      player_(player),
      loopPlayer_(loopPlayer) {
    if (player_ == nullptr) {
        ownPlayer_ = std::make_unique<QtPreviewPlayer>(
            [this](const std::string& path) { ShowError(Text(TextId::PlayerOpenFailed, {path})); });
        player_ = ownPlayer_.get();
    }
    setFont(DesignedFont());
    setWindowIcon(QIcon(QStringLiteral(":/dravolin.svg")));
    CreateControls();
    // The frame's size is not known yet, so the outer width serves as the client width until
    // ApplyWidth corrects it.
    setFixedSize(outerWidth_, kClientHeight);

    // The form's constructor already calls back into this window for the title and labels, so
    // CreateControls must have run.
    form_.emplace(*this);
    FormValues& values = form_->Values();
    // What the constructor set was not observed, so the loop below shows each value once.
    // Attaching the observer before FormCreate lets changes made there reach the widgets.
    values.SetObserver([this](ControlId id) { ShowValue(id); });
    for (const ControlPlace& place : kFocusControls) ShowValue(place.Id);
    ConnectControls();
    ConnectBrowseActions();
    folderLoops_ = std::make_unique<FolderLoopTask>(values, *this);
    ConnectFolderLoops();
    form_->FormCreate();
}

MainWindow::~MainWindow() {
    if (form_) form_->Values().SetObserver(nullptr);  // the widgets go before the values do
}

void MainWindow::CreateControls() {
    // Created in tab order, which is the order Qt's focus chain follows.
    for (const ControlPlace& place : kFocusControls) controls_[place.Id] = MakeControl(this, place);
    for (const ControlPlace& place : kLabels) controls_[place.Id] = MakeControl(this, place);
    for (const auto& [id, tip] : kToolTips) ShowToolTip(Control(id), id, QString());
    const QIcon browse = TextIcon(font(), QStringLiteral("…"));
    for (const auto& [id, kind] : kPathEdits) {
        QAction* action = qobject_cast<QLineEdit*>(Control(id))->addAction(browse, QLineEdit::TrailingPosition);
        action->setToolTip(ToQt(kind == PathKind::Folder ? TextId::TipChooseFolder : TextId::TipChooseFile));
        browseActions_[id] = action;
    }
    // Beside the task file's "…": a task file made from the loops of a folder's files.
    folderLoopsAction_ = qobject_cast<QLineEdit*>(Control(ControlId::TaskFile))
                             ->addAction(TextIcon(font(), QStringLiteral("∞")), QLineEdit::TrailingPosition);
    folderLoopsAction_->setText(ToQt(TextId::FindFolderLoops));
    folderLoopsAction_->setToolTip(ToQt(TextId::TipFindFolderLoops));
}

QAction* MainWindow::BrowseAction(ControlId id) const {
    const auto it = browseActions_.find(id);
    return it == browseActions_.end() ? nullptr : it->second;
}

// An empty string means the user cancelled, which the callers test for. SaveFile leaves the switch
// for the last return, so the function returns on every path.
QString MainWindow::StandardPathDialog(QWidget* parent, PathKind kind, const QString& current) {
    switch (kind) {
    case PathKind::Folder:
        return QFileDialog::getExistingDirectory(parent, QString(), current);
    case PathKind::OpenFile:
        return QFileDialog::getOpenFileName(parent, QString(), current);
    case PathKind::SaveFile:
        break;
    }
    return QFileDialog::getSaveFileName(parent, QString(), current);
}

// Listens to textEdited, clicked and activated, which Qt does not emit for setText(), setChecked()
// or setCurrentIndex(). ShowValue can thus write to the widgets without its change coming back as
// a user action.
void MainWindow::ConnectControls() {
    FormValues& values = form_->Values();
    for (const ControlPlace& place : kFocusControls) {
        const ControlId id = place.Id;
        QWidget* widget = Control(id);
        switch (place.Kind) {
        case ControlKind::Edit:
            connect(static_cast<QLineEdit*>(widget), &QLineEdit::textEdited, this, [this, &values, id](const QString& text) {
                Forward([&] { values.SetText(id, text.toStdString()); });
            });
            break;
        case ControlKind::CheckBox:
            connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this,
                    [this, &values, id](bool checked) { Forward([&] { values.SetChecked(id, checked); }); });
            break;
        case ControlKind::UpDown:
            connect(static_cast<UpDownArrows*>(widget), &UpDownArrows::Stepped, this, [this, &values](int delta) {
                // The arrows report only a step: with a count of 3 and a delta of -1, the values
                // are asked for 2.
                Forward([&] { values.ClickLoopCount(values.LoopCount() + delta); });
            });
            break;
        case ControlKind::ComboBox:
            connect(static_cast<QComboBox*>(widget), &QComboBox::activated, this,
                    [this, &values](int index) { Forward([&] { values.ChooseChannel(index); }); });
            break;
        case ControlKind::Button:
            connect(Button(id), &QAbstractButton::clicked, this, [this, id] {
                Forward([&] {
                    switch (id) {
                    case ControlId::Button2:
                        // Playback from the loop editor is stopped before the form starts its own
                        // work, here and in the default case.
                        StopLoopPlayer();
                        form_->Button2Click(id);
                        break;
                    case ControlId::Button3:
                        form_->Button3Click();
                        break;
                    case ControlId::Button4:
                        form_->Button4Click();
                        break;
                    case ControlId::WaveButton:
                        OpenEditor();
                        break;
                    default:  // the capture button and the five test buttons share one handler
                        StopLoopPlayer();
                        form_->Button1Click(id);
                        // A control that is disabled while the handler runs loses the focus, so it
                        // is given back, unless the window was closed meanwhile.
                        if (isVisible()) Button(id)->setFocus();  // back where the user was
                        break;
                    }
                });
            });
            break;
        case ControlKind::Label:
        case ControlKind::FixedLabel:
            break;
        }
    }
}

void MainWindow::ConnectBrowseActions() {
    for (const auto& [id, kind] : kPathEdits) {
        connect(browseActions_.at(id), &QAction::triggered, this, [this, id = id, kind = kind] {
            Forward([&] {
                const QString chosen = choosePath_(this, kind, ToQt(form_->Values().Text(id)));
                if (!chosen.isEmpty()) form_->PathChosen(id, chosen.toStdString());
            });
        });
    }
}

// The search is watched by polling: the action starts it, the timer calls Poll() every 100 ms, and
// once Poll() returns true the user is asked where to save. Cancelling the folder dialog starts
// nothing, and cancelling the save dialog skips Save().
void MainWindow::ConnectFolderLoops() {
    folderLoopsTimer_ = new QTimer(this);
    connect(folderLoopsAction_, &QAction::triggered, this, [this] {
        Forward([&] {
            const QString folder = choosePath_(this, PathKind::Folder, QString());
            if (folder.isEmpty()) return;
            folderLoops_->Start(folder.toStdString());
            folderLoopsTimer_->start(kFolderSearchPollMs);
        });
    });
    connect(folderLoopsTimer_, &QTimer::timeout, this, [this] {
        Forward([&] {
            const bool found = folderLoops_->Poll();
            // Stopped before the save dialog opens, because that dialog runs its own event loop,
            // in which further timeouts would call this slot again.
            if (!folderLoops_->Running()) folderLoopsTimer_->stop();
            if (!found) return;
            const QString path = choosePath_(this, PathKind::SaveFile, ToQt(folderLoops_->DefaultTaskPath()));
            if (!path.isEmpty()) folderLoops_->Save(path.toStdString());
        });
    });
}

// RunGuarded is handed ShowError to report with. Exceptions must not pass through Qt's event loop,
// so a new slot should run its work through here too.
void MainWindow::Forward(const std::function<void()>& handler) {
    RunGuarded([this](const std::string& text) { ShowError(text); }, handler);
}

void MainWindow::OpenEditor() {
    // The editor is built on first use and then kept: later calls reuse the same window, and its
    // place beside this one is chosen only once.
    if (!editor_) {
        if (loopPlayer_ == nullptr) {
            ownLoopPlayer_ = std::make_unique<QtLoopPlayer>();
            loopPlayer_ = ownLoopPlayer_.get();
        }
        editor_ = std::make_unique<SeamEditorWindow>(
            form_->Values(), *loopPlayer_, [this](const std::string& text) { ShowError(text); }, this);
        const QScreen* screen = this->screen();
        editor_->setGeometry(PlaceBeside(frameGeometry(), editor_->size(), editor_->minimumSizeHint(),
                                         screen ? screen->availableGeometry() : QRect(QPoint(), editor_->size())));
    }
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
}

void MainWindow::StopLoopPlayer() {
    // Null until the editor is first opened, unless the constructor was given a player.
    if (loopPlayer_ != nullptr) loopPlayer_->Stop();
}

QWidget* MainWindow::Control(ControlId id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QAbstractButton* MainWindow::Button(ControlId id) const { return qobject_cast<QAbstractButton*>(Control(id)); }

void MainWindow::ShowValue(ControlId id) {
    const FormValues& values = form_->Values();
    QWidget* widget = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        const QString text = ToQt(values.Text(id));
        // The test protects the cursor while the user types. Adding 5 in the middle of 1200 makes
        // the edit 12500 and stores 12500, so the texts match and setText() is skipped; without
        // the test the cursor would jump to the end after such a keystroke.
        if (edit->text() != text) edit->setText(text);  // the cursor goes to the end, and the view with it
        if (IsPathEdit(id)) ShowToolTip(edit, id, text);
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setChecked(values.Checked(id));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setCurrentIndex(values.ChannelIndex());
    }
    // UpDown1 shows no number of its own: the loop label does.
}

void MainWindow::SetCaption(const std::string& text, CaptionKind) {
    const QString title = ToQt(text);
    if (title != windowTitle()) setWindowTitle(title);
}

// User input is included, so another handler, even closeEvent, can run before this returns; a
// caller must not assume the form's values are unchanged afterwards.
void MainWindow::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// After a stop signal no box opens, because a modal one would hold up the exit until answered.
// Path, Note and Reason become one line each in that order, and empty ones are left out: a path
// and a reason alone give two lines.
void MainWindow::MessageBox(const std::string& text, const std::string& caption, const MessageDetail& detail) {
    if (stopSignalled_) return;
    QStringList lines;
    for (const std::string& part : {detail.Path, detail.Note, detail.Reason}) {
        if (!part.empty()) lines << ToQt(part);
    }
    showMessage_(this, QMessageBox::NoIcon, ToQt(caption), ToQt(text), lines.join('\n'));
}

void MainWindow::ShowError(const std::string& text) {
    if (stopSignalled_) return;
    showMessage_(this, QMessageBox::Critical, ToQt(TextId::AppTitle), ToQt(text), QString());
}

void MainWindow::ModalMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                 const QString& detail) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    box.exec();
}

void MainWindow::SetEnabled(ControlId control, bool enabled) { Control(control)->setEnabled(enabled); }

// The width includes the frame; it is stored because ApplyWidth must compute again when the
// frame's size becomes known.
void MainWindow::SetWindowWidth(int width) {
    outerWidth_ = width;
    ApplyWidth();
}

void MainWindow::ApplyWidth() {
    // With outerWidth_ 300 and 8 pixels of frame on each side, frame is 16 and the client width
    // 284; before the frame exists the difference is 0.
    const int frame = frameGeometry().width() - geometry().width();
    setFixedSize(outerWidth_ - frame, kClientHeight);
    ShowWhatFits(outerWidth_ - frame);
}

// A control partly outside is hidden entirely, which also keeps the focus from reaching it by Tab
// in the narrow view. Labels are judged by their designed width, not the one adjustSize() gave
// them.
void MainWindow::ShowWhatFits(int clientWidth) {
    for (const auto& table : {std::span<const ControlPlace>(kFocusControls), std::span<const ControlPlace>(kLabels)}) {
        for (const ControlPlace& place : table) Control(place.Id)->setVisible(place.Left + place.Width <= clientWidth);
    }
}

void MainWindow::SetControlText(ControlId control, const std::string& text) {
    QWidget* widget = Control(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString whole = ToQt(text);
        if (IsAutoSizedLabel(control)) {
            label->setText(whole);
            label->adjustSize();
        } else {
            // A number too long for its label loses its middle, never its start.
            const QString shown = label->fontMetrics().elidedText(whole, Qt::ElideMiddle, label->width());
            label->setText(shown);
            // When the text is cut the tooltip carries the whole of it; when it fits, an empty
            // string restores the plain tip.
            ShowToolTip(label, control, shown == whole ? QString() : whole);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(ToQt(text));
    }
}

bool MainWindow::FolderExists(const std::string& path) { return LocalFolderExists(path); }

void MainWindow::AcceptDrops(bool accept) { setAcceptDrops(accept); }

void MainWindow::CloseWindow() { close(); }

// The flag must be set before close(): closeEvent runs the form's closing code, and an error there
// would otherwise open a modal box and hold up the exit.
void MainWindow::CloseForStopSignal() {
    stopSignalled_ = true;
    close();
    QCoreApplication::quit();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // No button takes Enter, and every other control passes Enter and Esc up here.
    switch (event->key()) {
    case Qt::Key_Escape:
        // click() does nothing on a disabled button, so the keys obey SetEnabled as the mouse
        // does.
        Button(ControlId::Button4)->click();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Button(ControlId::Button2)->click();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The editor closes before the form's closing code runs. That code has no say in whether the
    // window closes, as the event is accepted after it.
    if (editor_) editor_->close();
    Forward([this] { form_->FormClose(); });
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    ApplyWidth();  // a window manager may add its frame only after the window is shown
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ApplyWidth();  // the frame's size is known once the window exists
}

void MainWindow::AnswerDrag(QDropEvent* event) const {
    if (acceptDrops() && HasLocalFile(event->mimeData())) {
        AcceptAsCopy(event);
    } else {
        event->ignore();
    }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) { AnswerDrag(event); }

void MainWindow::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(event); }

void MainWindow::dropEvent(QDropEvent* event) {
    // Checked again because the form may have stopped accepting drops since the last drag event.
    if (!acceptDrops() || !HasLocalFile(event->mimeData())) {
        event->ignore();
        return;
    }
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) paths.push_back(url.toLocalFile().toStdString());
    const QPoint at = event->position().toPoint();
    // The point and the four rectangles share the window's coordinates. A drop at (40, 110) falls
    // in SaveTo, which covers x 32 to 280 and y 104 to 123.
    const DropGeometry geometry{RectOf(Control(ControlId::LoadFrom)), RectOf(Control(ControlId::SaveTo)),
                                RectOf(Control(ControlId::TaskFile)), RectOf(Control(ControlId::LoadFromFile))};
    Forward([&] { form_->Drop(at.x(), at.y(), geometry, paths); });
    AcceptAsCopy(event);
}
