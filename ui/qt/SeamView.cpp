/*
 * Paints both sides of one seam straight from the editor's current state, caching nothing.
 * paintEvent picks the pane by seam_, then draws in layers: ground, lane lines, the two waves, the
 * overlay and last the marker lines, so that later layers stay visible over earlier ones.
 */
#include "ui/qt/SeamView.h"

#include <QPainter>

#include "ui/qt/WaveDrawing.h"

SeamView::SeamView(const SeamEditor& editor, Seam seam, QWidget* parent) : QWidget(parent), editor_(editor), seam_(seam) {
    setFocusPolicy(Qt::NoFocus);
    // Qt skips clearing the widget, so paintEvent has to fill all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SeamView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), WaveColors::kGround);
    const PeakPyramid* peaks = editor_.Peaks();
    const SeamPane pane = seam_ == Seam::Intro ? editor_.IntroSeam() : editor_.LoopSeam();
    if (peaks == nullptr || pane.SideFrames < 1 || width() < 2) return;  // the zoomed view says why

    // An odd width gives the right half the spare pixel: 5 splits into 2 and 3.
    const int middle = width() / 2;
    const QRect before(0, 0, middle, height()), after(middle, 0, width() - middle, height());
    DrawLaneLines(painter, rect(), editor_.Input().Layout->Channels);
    const int64_t side = pane.SideFrames;
    DrawWave(painter, before, peaks->Columns(pane.Before.End - side, side, before.width()), WaveColors::kWave);
    DrawWave(painter, after, peaks->Columns(pane.After.Begin, side, after.width()), WaveColors::kWave);
    if (pane.Overlay) DrawWave(painter, after, peaks->Columns(pane.Overlay->Begin, side, after.width()), WaveColors::kOverlay);
    const SeamMarker left = seam_ == Seam::Intro ? SeamMarker::IntroEnd : SeamMarker::LoopEnd;
    painter.fillRect(middle - 1, 0, 1, height(), MarkerColor(left));
    painter.fillRect(middle, 0, 1, height(), MarkerColor(SeamMarker::LoopStart));
}
