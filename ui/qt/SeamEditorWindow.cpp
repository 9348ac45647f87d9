/*
 * Builds the editor's widgets and passes events between them, the presenter, the analyses and the
 * player. A user's action runs in a guarded slot that calls the presenter; the presenter reports
 * what changed through its observer, and Show redraws the parts that this kind of change touches.
 * Progress and playback report nothing by themselves, so Poll reads them on a timer that stops
 * itself when idle; code that starts such work has to start the timer again. The status line is
 * shared by the analyses, the input's problems and playback, and the last writer wins, so the
 * order of calls around it matters.
 */
#include "ui/qt/SeamEditorWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/qt/SeamView.h"
#include "ui/TextCatalog.h"
#include "ui/qt/WaveDrawing.h"
#include "ui/qt/WaveView.h"

namespace {

// The values of these markers also index the four-entry widget arrays and choose the grid rows, so
// each must stay below 4.
constexpr SeamMarker kMarkers[] = {SeamMarker::IntroStart, SeamMarker::IntroEnd, SeamMarker::LoopStart,
                                   SeamMarker::LoopEnd};
constexpr int kPollIntervalMs = 30;
// The bar's full range. Both sources of progress are scaled to it: 37 percent of an analysis
// becomes 370, and a pyramid progress of 0.256 becomes 256.
constexpr int kProgressSteps = 1000;

QString ToQt(TextId id) { return QString::fromStdString(Text(id)); }

QLabel* Heading(TextId id, QWidget* parent) {
    auto* label = new QLabel(ToQt(id), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QIcon Swatch(const QColor& color) {
    QPixmap pixmap(12, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

QPushButton* MakeButton(TextId text, TextId tip, QWidget* parent) {
    auto* button = new QPushButton(ToQt(text), parent);
    button->setToolTip(ToQt(tip));
    button->setFocusPolicy(Qt::NoFocus);  // Space belongs to the window
    return button;
}

}  // namespace

// editor_ has to be built before analyses_, which takes it as an argument. ShowInput comes last
// because it writes to widgets that CreateWidgets makes, and it is needed because the observer is
// set only after the presenter already holds its first input.
SeamEditorWindow::SeamEditorWindow(FormValues& values, LoopPlayer& player, ShowErrorFunction showError,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      editor_(values),
      analyses_(editor_, values),
      player_(player),
      showError_(std::move(showError)) {
    setAttribute(Qt::WA_WindowPropagation);  // the main window's font
    if (parent != nullptr) setWindowIcon(parent->windowIcon());
    // The buttons and lists refuse focus, so the window takes it itself and the keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    CreateWidgets();
    ConnectWidgets();
    resize(960, 620);
    ShowInput();
}

// The player is only borrowed and outlives the window, so its sound would not end just because the
// window goes.
SeamEditorWindow::~SeamEditorWindow() { player_.Stop(); }

// Every widget is made as a child of the window, which deletes it, so the member pointers own
// nothing. The inner layouts pass to the outer one as they are added.
void SeamEditorWindow::CreateWidgets() {
    overview_ = new WaveView(editor_, WaveView::Kind::Overview, this);
    overview_->setFixedHeight(64);
    overview_->setToolTip(ToQt(TextId::TipOverview));
    zoomed_ = new WaveView(editor_, WaveView::Kind::Zoomed, this);
    zoomed_->setMinimumHeight(180);
    zoomed_->setToolTip(ToQt(TextId::TipZoomed));
    introSeam_ = new SeamView(editor_, SeamView::Seam::Intro, this);
    introSeam_->setToolTip(ToQt(TextId::TipIntroSeam));
    loopSeam_ = new SeamView(editor_, SeamView::Seam::Loop, this);
    loopSeam_->setToolTip(ToQt(TextId::TipLoopSeam));

    auto* seams = new QGridLayout;
    seams->addWidget(new QLabel(ToQt(TextId::IntroSeamHeading), this), 0, 0);
    seams->addWidget(new QLabel(ToQt(TextId::LoopSeamHeading), this), 0, 1);
    seams->addWidget(introSeam_, 1, 0);
    seams->addWidget(loopSeam_, 1, 1);
    seams->setRowMinimumHeight(1, 120);

    auto* positions = new QGridLayout;
    positions->setHorizontalSpacing(16);
    positions->addWidget(Heading(TextId::BytesHeading, this), 0, 1);
    positions->addWidget(Heading(TextId::FramesHeading, this), 0, 2);
    positions->addWidget(Heading(TextId::SecondsHeading, this), 0, 3);
    for (const SeamMarker marker : kMarkers) {
        // The marker's value gives both the array index and, plus one, the grid row, because row 0
        // holds the headings. A marker of value 2 uses names_[2] and grid row 3.
        const auto row = static_cast<size_t>(marker);
        names_[row] = new QRadioButton(MarkerName(marker), this);
        names_[row]->setIcon(Swatch(MarkerColor(marker)));
        names_[row]->setAutoExclusive(false);  // the presenter's selection decides, and may be none
        names_[row]->setFocusPolicy(Qt::NoFocus);
        names_[row]->setToolTip(QString::fromStdString(Text(TextId::TipMarkerName, {MarkerName(marker).toStdString()})));
        positions->addWidget(names_[row], static_cast<int>(row) + 1, 0);
        for (size_t unit = 0; unit < positions_[row].size(); ++unit) {
            positions_[row][unit] = new QLabel(this);
            positions_[row][unit]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            positions_[row][unit]->setTextInteractionFlags(Qt::TextSelectableByMouse);
            positions->addWidget(positions_[row][unit], static_cast<int>(row) + 1, static_cast<int>(unit) + 1);
        }
        snapped_[row] = new QLabel(ToQt(TextId::SnappedToFrame), this);
        QSizePolicy keepsItsPlace = snapped_[row]->sizePolicy();  // the columns never jump as it comes and goes
        keepsItsPlace.setRetainSizeWhenHidden(true);
        snapped_[row]->setSizePolicy(keepsItsPlace);
        // The note goes in the column after the position texts: name in 0, the three units in 1 to
        // 3, the note in 4.
        positions->addWidget(snapped_[row], static_cast<int>(row) + 1, static_cast<int>(positions_[row].size()) + 1);
    }

    // With four markers this is row 5, an empty row below the last one, which takes the spare
    // height.
    positions->setRowStretch(static_cast<int>(std::size(kMarkers)) + 1, 1);  // the rows stay at the top

    play_ = MakeButton(TextId::PlayButton, TextId::TipPlay, this);
    leadIn_ = MakeButton(TextId::LeadInButton, TextId::TipLeadIn, this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(play_);
    buttons->addWidget(leadIn_);
    buttons->addStretch();

    auto* controls = new QHBoxLayout;
    controls->addLayout(positions);
    controls->addSpacing(24);
    controls->addLayout(CreateAnalysisWidgets(), 1);
    controls->addSpacing(24);
    controls->addLayout(buttons);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, kProgressSteps);
    progress_->setFixedWidth(200);
    status_ = new QLabel(this);
    // The line can show texts that come from elsewhere, such as a reason for not playing; as plain
    // text, anything in them that looks like markup is shown as it is.
    status_->setTextFormat(Qt::PlainText);
    auto* statusLine = new QHBoxLayout;
    statusLine->addWidget(progress_);
    statusLine->addWidget(status_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(overview_);
    layout->addWidget(zoomed_, 1);
    layout->addLayout(seams);
    layout->addLayout(controls);
    layout->addLayout(statusLine);
}

QLayout* SeamEditorWindow::CreateAnalysisWidgets() {
    encoding_ = new QComboBox(this);
    // Items are added in the order of kAllEncodings, so an item's index is its place in that
    // table; the activated slot and ShowEncoding both depend on this. Only data() is handed over,
    // so each name must end in a null character.
    for (const SampleEncoding encoding : kAllEncodings) encoding_->addItem(QString::fromUtf8(EncodingName(encoding).data()));
    encoding_->setToolTip(ToQt(TextId::TipEncoding));
    encoding_->setFocusPolicy(Qt::NoFocus);
    detect_ = MakeButton(TextId::DetectFormatButton, TextId::TipDetectFormat, this);
    findLoops_ = MakeButton(TextId::FindLoopsButton, TextId::TipFindLoops, this);
    fit_ = MakeButton(TextId::FitLoopEndButton, TextId::TipFitLoopEnd, this);
    cancel_ = MakeButton(TextId::CancelAnalysisButton, TextId::TipCancelAnalysis, this);
    loopList_ = new QListWidget(this);
    loopList_->setToolTip(ToQt(TextId::TipLoopList));
    loopList_->setFocusPolicy(Qt::NoFocus);
    // Long candidates scroll sideways: the list keeps its width, and the window its size.
    loopList_->setMinimumWidth(240);
    loopList_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    loopList_->setTextElideMode(Qt::ElideNone);
    loopList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* format = new QHBoxLayout;
    format->addWidget(new QLabel(ToQt(TextId::EncodingHeading), this));
    format->addWidget(encoding_);
    format->addWidget(detect_);
    format->addStretch();
    auto* loops = new QHBoxLayout;
    loops->addWidget(findLoops_);
    loops->addWidget(fit_);
    loops->addWidget(cancel_);
    loops->addStretch();
    auto* layout = new QVBoxLayout;
    layout->addLayout(format);
    layout->addLayout(loops);
    layout->addWidget(loopList_, 1);
    return layout;
}

// Each slot runs its work through Guarded, so an exception goes to the error display instead of
// escaping into Qt's event loop.
void SeamEditorWindow::ConnectWidgets() {
    editor_.SetObserver([this](SeamEditor::Change change) { Show(change); });
    connect(zoomed_, &WaveView::Resized, this, [this](int width) { Guarded([&] { editor_.SetZoomedWidth(width); }); });
    connect(zoomed_, &WaveView::Pressed, this, [this](int x) { Guarded([&] { editor_.Press(x); }); });
    connect(zoomed_, &WaveView::Dragged, this, [this](int x) { Guarded([&] { editor_.Drag(x); }); });
    connect(zoomed_, &WaveView::Released, this, [this] { Guarded([&] { editor_.Release(); }); });
    connect(zoomed_, &WaveView::Wheeled, this,
            [this](int x, int steps) { Guarded([&] { editor_.Wheel(x, steps); }); });
    // A press and a drag on the overview do the same thing: the overview's own scale turns x into
    // a frame, and the presenter centres on it. The two signals can share a loop because they have
    // the same signature.
    for (auto signal : {&WaveView::Pressed, &WaveView::Dragged}) {
        connect(overview_, signal, this,
                [this](int x) { Guarded([&] { editor_.CentreOn(overview_->Shown().FrameAt(x)); }); });
    }
    for (const SeamMarker marker : kMarkers) {
        connect(names_[static_cast<size_t>(marker)], &QRadioButton::clicked, this, [this, marker] {
            Guarded([&] {
                editor_.Select(marker);
                ShowSelection();  // a second click on the selected one leaves it selected, and checked
            });
        });
    }
    // activated fires only for the user's choice, so the setCurrentIndex in ShowEncoding does not
    // come back here as a new choice.
    connect(encoding_, &QComboBox::activated, this, [this](int index) {
        Guarded([&] {
            editor_.ChooseEncoding(kAllEncodings[static_cast<size_t>(index)]);
            ShowEncoding();  // the same layout as before redraws nothing
        });
    });
    connect(detect_, &QPushButton::clicked, this, [this] { Guarded([&] { Analyse(&SeamAnalyses::DetectFormat); }); });
    connect(findLoops_, &QPushButton::clicked, this, [this] { Guarded([&] { Analyse(&SeamAnalyses::FindLoops); }); });
    connect(fit_, &QPushButton::clicked, this, [this] { Guarded([&] { Analyse(&SeamAnalyses::FitLoopEnd); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        Guarded([&] {
            analyses_.Cancel();
            ShowAnalysisStatus();
        });
    });
    // A click, not a change of the current row: choosing the same loop again puts it back.
    connect(loopList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row is used as the index of the found loop, which holds because ShowLoops fills the
        // list in the order of Loops().
        Guarded([&] { analyses_.Choose(static_cast<size_t>(loopList_->row(item))); });
    });
    connect(play_, &QPushButton::clicked, this, [this] { Guarded([&] { PlayOrStop(); }); });
    connect(leadIn_, &QPushButton::clicked, this, [this] { Guarded([&] { Play(true); }); });
    poll_.setInterval(kPollIntervalMs);
    connect(&poll_, &QTimer::timeout, this, [this] { Guarded([&] { Poll(); }); });
}

QLabel* SeamEditorWindow::Position(SeamMarker marker, Unit unit) const {
    return positions_[static_cast<size_t>(marker)][static_cast<size_t>(unit)];
}

// Input rebuilds everything and Markers redraws the texts and all four views. The other kinds fall
// through to repaint just the two wave views, which keeps the playhead's frequent moves during
// playback cheap.
void SeamEditorWindow::Show(SeamEditor::Change change) {
    switch (change) {
    case SeamEditor::Change::Input:
        return ShowInput();
    case SeamEditor::Change::Markers:
        // What the status line said of the markers before (why they cannot play, say) may hold
        // no more; while the sound plays, it speaks of the markers it plays.
        if (player_.CurrentState() != LoopPlayer::State::Playing) ShowAnalysisStatus();
        ShowPositions();
        return UpdateViews();
    case SeamEditor::Change::Selection:
        ShowSelection();
        break;
    case SeamEditor::Change::View:
    case SeamEditor::Change::Playhead:
        break;
    }
    overview_->update();
    zoomed_->update();
}

// Brings the whole window to a new input. Sound and analysis stop first, so that neither carries
// on with the input before, and the list and status are filled only after the cancel.
void SeamEditorWindow::ShowInput() {
    StopPlaying();
    setWindowTitle(QString::fromStdString(Text(TextId::EditorTitle, {editor_.Input().Path})));
    analyses_.Cancel();  // what it would find is of the input before
    // Forgetting the stage makes Poll treat the new pyramid's first stage as a change, even if it
    // equals the one last shown.
    shownStage_.reset();
    ShowEncoding();
    ShowLoops();
    ShowAnalysisStatus();
    ShowPositions();
    ShowSelection();
    UpdateViews();
    Poll();
    // Started after Poll, which may just have stopped it: at least one more tick follows, and that
    // tick stops the timer again if nothing is going on.
    poll_.start();
}

void SeamEditorWindow::ShowPositions() {
    for (const SeamMarker marker : kMarkers) {
        const PositionTexts texts = editor_.TextsAt(editor_.MarkerFrame(marker));
        Position(marker, Unit::Bytes)->setText(QString::fromStdString(texts.Bytes));
        Position(marker, Unit::Frames)->setText(QString::fromStdString(texts.Frames));
        Position(marker, Unit::Seconds)->setText(QString::fromStdString(texts.Seconds));
        snapped_[static_cast<size_t>(marker)]->setVisible(editor_.SnappedToFrame(marker));
    }
}

// With no marker selected, none of the comparisons holds and all four buttons end up unchecked.
void SeamEditorWindow::ShowSelection() {
    for (const SeamMarker marker : kMarkers) names_[static_cast<size_t>(marker)]->setChecked(editor_.Selected() == marker);
}

// A failed player overwrites the status line here, so a caller with a message of its own to show
// must write it after this call.
void SeamEditorWindow::ShowPlayState() {
    const LoopPlayer::State state = player_.CurrentState();
    play_->setText(ToQt(state == LoopPlayer::State::Playing ? TextId::StopButton : TextId::PlayButton));
    if (state == LoopPlayer::State::Failed) {
        status_->setText(QString::fromStdString(Text(TextId::CannotPlay, {Text(TextId::SoundOutputFailed)})));
    }
}

void SeamEditorWindow::UpdateViews() {
    overview_->update();
    zoomed_->update();
    introSeam_->update();
    loopSeam_->update();
}

// Finds the encoding's place in kAllEncodings, which is also its item index; the shown encoding
// has to be in that table.
void SeamEditorWindow::ShowEncoding() {
    const auto* at = std::find(kAllEncodings.begin(), kAllEncodings.end(), editor_.ShownEncoding());
    encoding_->setCurrentIndex(static_cast<int>(at - kAllEncodings.begin()));
}

void SeamEditorWindow::ShowLoops() {
    loopList_->clear();
    for (const FoundLoop& loop : analyses_.Loops()) loopList_->addItem(QString::fromStdString(analyses_.LoopText(loop)));
}

// One analysis at a time: the three buttons that start one are disabled while any runs, and the
// cancel button is enabled only then.
void SeamEditorWindow::ShowAnalysisState() {
    const bool running = analyses_.Running().has_value();
    for (QPushButton* button : {detect_, findLoops_, fit_}) button->setEnabled(!running);
    cancel_->setEnabled(running);
}

// Picks the first text that is not empty: the analyses' status, then a failed read of the peaks,
// then the input's own problem. When all are empty the line is cleared, which also removes an old
// playback message.
void SeamEditorWindow::ShowAnalysisStatus() {
    ShowAnalysisState();
    std::string text = analyses_.Status();
    const PeakPyramid* peaks = editor_.Peaks();
    if (text.empty() && peaks != nullptr && peaks->CurrentStage() == PeakPyramid::Stage::Failed) {
        text = Text(TextId::ReadFailed);
    }
    if (text.empty()) text = InputProblem(editor_.Input());
    status_->setText(QString::fromStdString(text));
}

// The member pointer lets the three analysis buttons share these steps. The timer starts after
// Poll for the same reason as in ShowInput: Poll stops it when it finds nothing running.
void SeamEditorWindow::Analyse(void (SeamAnalyses::*run)()) {
    (analyses_.*run)();
    ShowAnalysisStatus();
    Poll();
    poll_.start();
}

// Finished results are collected first, so that the running state read below is already the new
// one. The rest brings the bar, the views, the playhead and the play button up to date, then
// decides whether another tick is needed.
void SeamEditorWindow::Poll() {
    if (analyses_.Poll()) {
        ShowLoops();
        ShowAnalysisStatus();
    }
    const bool analysing = analyses_.Running().has_value();
    const PeakPyramid* peaks = editor_.Peaks();
    // Without a pyramid the stage is empty, which equals neither building stage, so the bar then
    // shows only for an analysis.
    const std::optional<PeakPyramid::Stage> stage = peaks ? std::optional(peaks->CurrentStage()) : std::nullopt;
    const bool building = stage == PeakPyramid::Stage::Starting || stage == PeakPyramid::Stage::Overview;
    progress_->setVisible(building || analysing);
    // An analysis takes the bar over from the pyramid when both are under way.
    if (analysing) {
        progress_->setValue(analyses_.Percent() * kProgressSteps / 100);
    } else if (peaks != nullptr) {
        progress_->setValue(static_cast<int>(std::lround(peaks->Progress() * kProgressSteps)));
    }
    // The views are redrawn when the stage changes, not on every tick. A failure can come long
    // after ShowInput wrote the status line, so the line is written again then.
    if (stage != shownStage_) {
        shownStage_ = stage;
        if (stage == PeakPyramid::Stage::Failed) ShowAnalysisStatus();
        UpdateViews();
    }
    editor_.SetPlayhead(player_.Playhead());
    ShowPlayState();
    // The timer goes on while peaks are being built, an analysis runs or sound plays. A failed
    // player does not count as playing, so it does not keep the timer alive.
    if (!building && !analysing && player_.CurrentState() != LoopPlayer::State::Playing) poll_.stop();
}

// Only a playing sound is stopped; after a failure the same button or key tries to play again.
void SeamEditorWindow::PlayOrStop() {
    if (player_.CurrentState() == LoopPlayer::State::Playing) return StopPlaying();
    Play(false);
}

// The presenter returns either a stream to play or a text saying why there is none.
void SeamEditorWindow::Play(bool fromLeadIn) {
    std::variant<LoopStream, std::string> opened = editor_.OpenPlayStream(fromLeadIn);
    if (const std::string* why = std::get_if<std::string>(&opened)) {
        // Stopping comes before the text, because StopPlaying refreshes the play state, which can
        // write to the status line itself.
        StopPlaying();
        status_->setText(QString::fromStdString(*why));
        return;
    }
    // The note is written before playing starts, so that an output failing at once can replace it
    // through ShowPlayState.
    status_->setText(QString::fromStdString(editor_.PlayNote()));
    player_.Play(std::get<LoopStream>(std::move(opened)), editor_.Input().Format);
    ShowPlayState();
    poll_.start();
}

// Clears the playhead here instead of leaving it to the timer, which may not be running.
void SeamEditorWindow::StopPlaying() {
    player_.Stop();
    editor_.SetPlayhead(std::nullopt);
    ShowPlayState();
}

void SeamEditorWindow::keyPressEvent(QKeyEvent* event) {
    bool handled = true;  // a key whose handler threw is not passed on as well
    Guarded([&] { handled = HandleKey(*event); });
    if (!handled) QWidget::keyPressEvent(event);
}

// Plain Z or Y is refused and goes to the base class. With Ctrl, Y redoes with or without Shift,
// while Z undoes alone and redoes with Shift.
bool SeamEditorWindow::HandleKey(const QKeyEvent& event) {
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    const int64_t step = shift ? SeamEditor::kLongNudgeFrames : SeamEditor::kNudgeFrames;
    switch (event.key()) {
    case Qt::Key_Left:
        editor_.Nudge(-step);
        return true;
    case Qt::Key_Right:
        editor_.Nudge(step);
        return true;
    case Qt::Key_Z:
    case Qt::Key_Y:
        if (!(event.modifiers() & Qt::ControlModifier)) return false;
        if (shift || event.key() == Qt::Key_Y) {
            editor_.Redo();
        } else {
            editor_.Undo();
        }
        return true;
    case Qt::Key_Space:
        PlayOrStop();
        return true;
    case Qt::Key_Escape:
        // One press does one thing: a running analysis is cancelled first and the sound plays on;
        // without an analysis the sound stops; only when neither runs does the window close.
        if (analyses_.Running()) {
            analyses_.Cancel();
            ShowAnalysisStatus();
        } else if (player_.CurrentState() == LoopPlayer::State::Playing) {
            StopPlaying();
        } else {
            close();
        }
        return true;
    default:
        return false;
    }
}

// Closing only hides the window, as nothing here asks Qt to delete it, so the analysis and the
// sound must be ended explicitly. The base class is called outside the guard, so the window still
// closes when the cleanup throws.
void SeamEditorWindow::closeEvent(QCloseEvent* event) {
    Guarded([&] {
        analyses_.Cancel();
        ShowAnalysisStatus();
        StopPlaying();
    });
    QWidget::closeEvent(event);
}
