#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QMessageBox>
#include <QWidget>

#include "ui/qt/ControlTable.h"
#include "preview/LoopPlayer.h"
#include "ui/FolderLoopTask.h"
#include "ui/MainForm.h"
#include "ui/Platform.h"

class QAbstractButton;
class QAction;
class QTimer;
class SeamEditorWindow;

// The main window: it shows TForm1's values, forwards every user action to TForm1, and is the
// Platform TForm1 works through.
class MainWindow final : public QWidget, public Platform {
    Q_OBJECT

public:
    // Shows a modal box and returns once it is answered. Tests put a recorder here.
    using MessageFunction =
        std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                           const QString& detail)>;

    // Asks the user for a path of the kind given, starting from current; empty when cancelled.
    using PathDialog = std::function<QString(QWidget* parent, PathKind kind, const QString& current)>;

    // A null player means the QtMultimedia one, reporting through ShowError; a null loop
    // player, the QtMultimedia one, made when the seam editor first opens.
    explicit MainWindow(MessageFunction showMessage = ModalMessageBox, PreviewPlayer* player = nullptr,
                        PathDialog choosePath = StandardPathDialog, LoopPlayer* loopPlayer = nullptr);
    ~MainWindow() override;

    // The designed font first; installed Japanese fonts stand in for it where it is missing.
    static QFont DesignedFont();
    static void ModalMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                const QString& detail);
    static QString StandardPathDialog(QWidget* parent, PathKind kind, const QString& current);

    // What a stop signal does: closes the window as its close box does (a running job stops,
    // the scratch folder goes) and quits the application, ending any message box or dialog
    // that waits for an answer; from then on no message box is shown, as nobody is there to
    // answer it.
    void CloseForStopSignal();

    TForm1& Form() { return *form_; }
    QWidget* Control(ControlId id) const;
    // The "…" action inside a path edit; null for other controls.
    QAction* BrowseAction(ControlId id) const;
    // "フォルダのループを検出…" inside the task-file edit, and the search it runs.
    QAction* FolderLoopsAction() const { return folderLoopsAction_; }
    FolderLoopTask& FolderLoops() { return *folderLoops_; }
    // The seam editor's window; null until "波形…" first opens it.
    SeamEditorWindow* Editor() const { return editor_.get(); }

    // Platform
    void SetCaption(const std::string& text, CaptionKind kind) override;
    void ProcessMessages() override;
    void MessageBox(const std::string& text, const std::string& caption, const MessageDetail& detail) override;
    void SetEnabled(ControlId control, bool enabled) override;
    PreviewPlayer& Player() override { return *player_; }
    void ShowError(const std::string& text) override;
    void SetWindowWidth(int width) override;
    void SetControlText(ControlId control, const std::string& text) override;
    bool FolderExists(const std::string& path) override;
    void AcceptDrops(bool accept) override;
    void CloseWindow() override;
    void PollStopRequest() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    void ConnectBrowseActions();
    void ConnectFolderLoops();
    void ShowValue(ControlId id);
    void ApplyWidth();
    // Shows the controls that fit the client width and hides the rest, so that Tab reaches
    // only what is seen and no sliver of a cut control shows.
    void ShowWhatFits(int clientWidth);
    // Takes a drag of local files while drops are accepted, and nothing else.
    void AnswerDrag(QDropEvent* event) const;
    QAbstractButton* Button(ControlId id) const;
    // Runs a handler at the event boundary: whatever escapes it goes to the error display.
    void Forward(const std::function<void()>& handler);
    // Shows the seam editor's window, made on first use, above the others.
    void OpenEditor();
    // The editor's sound stops before a job writes anything or plays a preview.
    void StopLoopPlayer();

    MessageFunction showMessage_;
    PathDialog choosePath_;
    std::map<ControlId, QAction*> browseActions_;
    std::unique_ptr<PreviewPlayer> ownPlayer_;
    PreviewPlayer* player_;
    std::unique_ptr<LoopPlayer> ownLoopPlayer_;
    LoopPlayer* loopPlayer_;
    std::map<ControlId, QWidget*> controls_;
    std::optional<TForm1> form_;
    std::unique_ptr<SeamEditorWindow> editor_;  // after form_: it goes before the values it follows
    QAction* folderLoopsAction_ = nullptr;
    QTimer* folderLoopsTimer_ = nullptr;
    std::unique_ptr<FolderLoopTask> folderLoops_;  // after form_: its search stops before the values go
    int outerWidth_ = TForm1::kManualWidth;
    bool stopSignalled_ = false;
};
