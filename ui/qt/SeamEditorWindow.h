#pragma once

#include <array>
#include <optional>

#include <QTimer>
#include <QWidget>

#include "LoopPlayer.h"
#include "SeamEditor.h"

class QLabel;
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
// Keys: arrows nudge the selected marker by a frame (Shift: 1000 frames), Ctrl+Z undoes and
// Ctrl+Shift+Z redoes, Space plays or stops, Esc stops, or closes the window when nothing plays.
class SeamEditorWindow final : public QWidget {
    Q_OBJECT

public:
    // The position texts of a marker, in the order the window shows them.
    enum class Unit { Bytes, Frames, Seconds };

    // Follows values and plays through player; neither may go before the window.
    SeamEditorWindow(FormValues& values, LoopPlayer& player, QWidget* parent);
    ~SeamEditorWindow() override;

    const SeamEditor& Editor() const { return editor_; }
    WaveView* Overview() const { return overview_; }
    WaveView* Zoomed() const { return zoomed_; }
    QProgressBar* Progress() const { return progress_; }
    QPushButton* PlayButton() const { return play_; }
    QPushButton* LeadInButton() const { return leadIn_; }
    QLabel* Position(SeamMarker marker, Unit unit) const;
    QLabel* Status() const { return status_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateWidgets();
    void ConnectWidgets();
    void Show(SeamEditor::Change change);
    void ShowInput();
    void ShowPositions();
    void ShowSelection();
    void ShowPlayState();
    void UpdateViews();
    // Reads the pyramid's progress and the player's playhead; stops once neither moves.
    void Poll();
    void PlayOrStop();
    void Play(bool fromLeadIn);
    void StopPlaying();

    SeamEditor editor_;
    LoopPlayer& player_;
    WaveView* overview_ = nullptr;
    WaveView* zoomed_ = nullptr;
    SeamView* introSeam_ = nullptr;
    SeamView* loopSeam_ = nullptr;
    std::array<QRadioButton*, 4> names_{};
    std::array<std::array<QLabel*, 3>, 4> positions_{};
    QPushButton* play_ = nullptr;
    QPushButton* leadIn_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer poll_;
    std::optional<PeakPyramid::Stage> shownStage_;  // what the views were last drawn from
};
