#pragma once

#include <array>
#include <optional>

#include <QTimer>
#include <QWidget>

#include "preview/LoopPlayer.h"
#include "ui/SeamAnalyses.h"
#include "ui/SeamEditor.h"
#include "ui/qt/SlotGuard.h"

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class SeamView;
class WaveView;

// The seam editor's window, beside the main window and in step with it both ways: a view of
// SeamEditor, which holds every state. Its widgets draw what the presenter says, its slots
// hand the user's actions to the presenter, and a timer polls the peak pyramid's progress and
// the player's playhead, so that the window never waits on either.
//
// The analyses (SeamAnalyses) run on a worker of their own; the same timer shows their progress
// and what they found.
//
// Keys: arrows nudge the selected marker by a frame (Shift: 1000 frames), Ctrl+Z undoes and
// Ctrl+Shift+Z or Ctrl+Y redoes, Space plays or stops, Esc stops an analysis or the sound, or closes the
// window when neither runs.
class SeamEditorWindow final : public QWidget {
    Q_OBJECT

public:
    // The position texts of a marker, in the order the window shows them.
    enum class Unit { Bytes, Frames, Seconds };

    // Follows values and plays through player; neither may go before the window. What a
    // handler throws goes to showError, as the main window's do.
    SeamEditorWindow(FormValues& values, LoopPlayer& player, ShowErrorFunction showError, QWidget* parent);
    ~SeamEditorWindow() override;

    const SeamEditor& Editor() const { return editor_; }
    WaveView* Overview() const { return overview_; }
    WaveView* Zoomed() const { return zoomed_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* PlayButton() const { return play_; }
    QPushButton* LeadInButton() const { return leadIn_; }
    QLabel* Position(SeamMarker marker, Unit unit) const;
    // "(フレームに合わせました)" beside a marker's position, shown while it snapped to its frame.
    QLabel* SnapNote(SeamMarker marker) const { return snapped_[static_cast<size_t>(marker)]; }
    QRadioButton* MarkerButton(SeamMarker marker) const { return names_[static_cast<size_t>(marker)]; }
    QLabel* Status() const { return status_; }
    QComboBox* EncodingChoice() const { return encoding_; }
    QPushButton* DetectButton() const { return detect_; }
    QPushButton* FindLoopsButton() const { return findLoops_; }
    QPushButton* FitButton() const { return fit_; }
    QPushButton* CancelButton() const { return cancel_; }
    QListWidget* LoopList() const { return loopList_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateWidgets();
    QLayout* CreateAnalysisWidgets();
    void ConnectWidgets();
    // Runs a handler of the user's action under the shared guard (RunGuarded).
    void Guarded(const std::function<void()>& handler) const { RunGuarded(showError_, handler); }
    // Acts on a key; false for a key the window leaves to its base.
    bool HandleKey(const QKeyEvent& event);
    void Show(SeamEditor::Change change);
    void ShowInput();
    void ShowPositions();
    void ShowSelection();
    void ShowPlayState();
    void UpdateViews();
    void ShowEncoding();
    void ShowLoops();
    // The analysis buttons as running or not; with the status line as well: what the last
    // analysis came to, or else what keeps the input from showing whole.
    void ShowAnalysisState();
    void ShowAnalysisStatus();
    // Starts one of the analyses' runs and shows that it runs.
    void Analyse(void (SeamAnalyses::*run)());
    // Reads the pyramid's progress and the player's playhead; stops once neither moves.
    void Poll();
    void PlayOrStop();
    void Play(bool fromLeadIn);
    void StopPlaying();

    SeamEditor editor_;
    SeamAnalyses analyses_;
    LoopPlayer& player_;
    ShowErrorFunction showError_;
    WaveView* overview_ = nullptr;
    WaveView* zoomed_ = nullptr;
    SeamView* introSeam_ = nullptr;
    SeamView* loopSeam_ = nullptr;
    std::array<QRadioButton*, 4> names_{};
    std::array<std::array<QLabel*, 3>, 4> positions_{};
    std::array<QLabel*, 4> snapped_{};  // shown where a marker stands off the byte typed for it
    QPushButton* play_ = nullptr;
    QPushButton* leadIn_ = nullptr;
    QComboBox* encoding_ = nullptr;
    QPushButton* detect_ = nullptr;
    QPushButton* findLoops_ = nullptr;
    QPushButton* fit_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QListWidget* loopList_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer poll_;
    std::optional<PeakPyramid::Stage> shownStage_;  // what the views were last drawn from
};
