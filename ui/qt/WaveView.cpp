/*
 * Paints the overview or the zoomed view from the editor's state and passes mouse input on as
 * signals. Each repaint takes a FrameView from Shown and uses it to turn frames into pixels for
 * the loop, the wave, the markers and the playhead, so these line up. The mouse handlers change
 * nothing in the editor themselves; they report x positions and wheel steps, and resizeEvent
 * reports the new width.
 */
#include "ui/qt/WaveView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/TextCatalog.h"
#include "ui/qt/WaveDrawing.h"

namespace {

constexpr SeamMarker kMarkers[] = {SeamMarker::IntroStart, SeamMarker::IntroEnd, SeamMarker::LoopStart,
                                   SeamMarker::LoopEnd};
constexpr int kNotch = 120;

}  // namespace

WaveView::WaveView(const SeamEditor& editor, Kind kind, QWidget* parent) : QWidget(parent), editor_(editor), kind_(kind) {
    setFocusPolicy(Qt::NoFocus);  // the window takes the keys
    // paintEvent fills the whole widget first, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The overview is asked for at the widget's present width, while the zoomed view is taken as the
// editor holds it.
FrameView WaveView::Shown() const { return kind_ == Kind::Overview ? editor_.Overview(width()) : editor_.Zoomed(); }

void WaveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), WaveColors::kGround);
    const PeakPyramid* peaks = editor_.Peaks();
    if (peaks == nullptr) {
        if (kind_ == Kind::Zoomed) DrawNotice(painter, rect(), QString::fromStdString(Text(TextId::EditorNoInput)));
        return;
    }
    const FrameView view = Shown();
    const int loopLeft = view.PixelOf(editor_.MarkerFrame(SeamMarker::LoopStart));
    const int loopRight = view.PixelOf(editor_.MarkerFrame(SeamMarker::LoopEnd));
    // Drawn before the lanes and the wave so that it lies behind them. A loop whose ends fall on
    // one pixel, or in reverse order, gets no shade.
    if (loopRight > loopLeft) painter.fillRect(loopLeft, 0, loopRight - loopLeft, height(), WaveColors::kLoopShade);

    DrawLaneLines(painter, rect(), editor_.Input().Layout->Channels);
    const PeakColumns columns = peaks->Columns(view.First(), view.Frames(), view.Pixels());
    DrawWave(painter, rect(), columns,
             columns.Quality == PeakQuality::Sampled ? WaveColors::kSampledWave : WaveColors::kWave);

    if (kind_ == Kind::Overview) {
        const FrameView& zoomed = editor_.Zoomed();
        const int left = view.PixelOf(zoomed.First());
        // At least one pixel wide, even when the zoomed frames all fall within a single pixel of
        // the overview.
        const int right = std::max(view.PixelOf(zoomed.First() + zoomed.Frames()), left + 1);
        painter.setPen(WaveColors::kText);
        // An outline one pixel wide covers one column and row more than the size given, hence the
        // -1: left 10 and right 30 mark columns 10 to 29.
        painter.drawRect(left, 0, right - left - 1, height() - 1);
    }
    DrawMarkers(painter, view);
    if (const std::optional<int64_t> playhead = editor_.PlayheadFrame()) {
        painter.fillRect(view.PixelOf(*playhead), 0, 2, height(), WaveColors::kPlayhead);
    }
}

void WaveView::DrawMarkers(QPainter& painter, const FrameView& view) const {
    for (const SeamMarker marker : kMarkers) {
        int x = view.PixelOf(editor_.MarkerFrame(marker));
        if (x == view.Pixels()) --x;  // a marker on the view's last edge, the input's end say, stays in sight
        const bool selected = editor_.Selected() == marker && kind_ == Kind::Zoomed;
        // The selected marker is 3 pixels wide and centred on x, so selecting it does not seem to
        // move it.
        painter.fillRect(selected ? x - 1 : x, 0, selected ? 3 : 1, height(), MarkerColor(marker));
        if (kind_ == Kind::Zoomed) DrawMarkerName(painter, marker, x);
    }
}

// A tag at the top, a row for each marker so that markers on one frame keep their names apart.
void WaveView::DrawMarkerName(QPainter& painter, SeamMarker marker, int x) const {
    const QString name = MarkerName(marker);
    const QFontMetrics metrics = fontMetrics();
    const int w = metrics.horizontalAdvance(name) + 8, h = metrics.height() + 2;
    // In a view 200 wide, a tag of 40 at x 180 would end at 223, so it goes left and starts at
    // 137.
    const int left = x + 3 + w <= width() ? x + 3 : x - 3 - w;  // inside the view, on the line's side that fits
    // The enum's value picks the row: with h at 16, values 0, 1 and 2 start at 2, 20 and 38.
    const QRect tag(left, 2 + static_cast<int>(marker) * (h + 2), w, h);
    painter.fillRect(tag, MarkerColor(marker));
    painter.setPen(WaveColors::kGround);
    painter.drawText(tag, Qt::AlignCenter, name);
}

void WaveView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit Pressed(event->position().toPoint().x());
}

void WaveView::mouseMoveEvent(QMouseEvent* event) {
    // Qt reports no single button for a move, so the set of held buttons is tested instead.
    if (event->buttons() & Qt::LeftButton) emit Dragged(event->position().toPoint().x());
}

void WaveView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit Released();
}

void WaveView::wheelEvent(QWheelEvent* event) {
    // One step per notch; fine-grained wheels add up to whole notches.
    wheelRest_ += event->angleDelta().y();
    // Division truncates towards zero, so the rest keeps its sign: -300 gives -2 steps and leaves
    // -60 for the next event.
    const int steps = wheelRest_ / kNotch;
    wheelRest_ -= steps * kNotch;
    if (steps != 0) emit Wheeled(event->position().toPoint().x(), steps);
    event->accept();
}

void WaveView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resized(width());
}
