/*
 * Draws lanes, waves and notices for the views, and looks up marker colours and names.
 * DrawLaneLines and DrawWave both take their lane bounds from LaneTop, so lines and waves agree
 * for the same area and channel count. DrawWave renders into a transparent image and then blends
 * it over what is already painted.
 */
#include "ui/qt/WaveDrawing.h"

#include <algorithm>

#include <QImage>
#include <QPainter>

#include "ui/TextCatalog.h"

namespace {

// Multiplying before dividing spreads the rounding, so lanes meet without gaps: 100 pixels in 3
// lanes start at 0, 33 and 66, and lane 3 gives the bottom, 100.
int LaneTop(const QRect& area, int lane, int lanes) { return area.top() + area.height() * lane / lanes; }

}  // namespace

QColor MarkerColor(SeamMarker marker) { return WaveColors::kMarkers[static_cast<size_t>(marker)]; }

QString MarkerName(SeamMarker marker) {
    // Indexed by the enum's value, so the order here must follow SeamMarker, as must that of
    // WaveColors::kMarkers.
    constexpr TextId kNames[] = {TextId::IntroStartLabel, TextId::IntroEndLabel, TextId::LoopStartLabel,
                                 TextId::LoopEndLabel};
    return QString::fromStdString(Text(kNames[static_cast<size_t>(marker)]));
}

void DrawLaneLines(QPainter& painter, const QRect& area, int channels) {
    painter.setPen(WaveColors::kLaneLine);
    for (int lane = 0; lane < channels; ++lane) {
        const int top = LaneTop(area, lane, channels);
        const int middle = (top + LaneTop(area, lane + 1, channels)) / 2;
        painter.drawLine(area.left(), middle, area.right(), middle);
        if (lane > 0) painter.drawLine(area.left(), top, area.right(), top);
    }
}

void DrawWave(QPainter& painter, const QRect& area, const PeakColumns& columns, const QColor& color) {
    if (columns.Channels < 1 || area.isEmpty()) return;
    const int pixels = std::min(static_cast<int>(columns.Pairs.size()) / columns.Channels, area.width());
    // Written pixel by pixel into an image of its own and laid over in one go: as lines or
    // rectangles, a tall wave costs the painter a call a pixel row of every column.
    QImage wave(area.size(), QImage::Format_ARGB32_Premultiplied);
    wave.fill(Qt::transparent);
    // The image format holds premultiplied colours, so a translucent one must be converted before
    // it is written raw.
    const QRgb ink = qPremultiply(color.rgba());
    // Counted in pixels, not bytes, because bits is indexed by QRgb.
    const auto stride = static_cast<size_t>(wave.bytesPerLine()) / sizeof(QRgb);
    QRgb* const bits = reinterpret_cast<QRgb*>(wave.bits());
    const QRect lanes(QPoint(0, 0), area.size());
    for (int channel = 0; channel < columns.Channels; ++channel) {
        const int top = LaneTop(lanes, channel, columns.Channels);
        const int bottom = LaneTop(lanes, channel + 1, columns.Channels);
        const double middle = (top + bottom) / 2.0;
        // Leaves 2 pixels free above and below: a lane 104 high maps 32768 to 50 pixels. The floor
        // of 1 keeps the scale positive in very low lanes.
        const double scale = std::max((bottom - top) / 2.0 - 2, 1.0) / 32768.0;
        bool joined = false;
        int lastHigh = 0, lastLow = 0;
        for (int j = 0; j < pixels; ++j) {
            const PeakPair pair = columns.At(j, channel);
            if (pair.Empty()) {
                // After a gap the next column starts afresh instead of being joined across it.
                joined = false;
                continue;
            }
            // Rows count downwards, so Max gives the upper end. If the last column covered rows 10
            // to 20 and this one covers 30 to 35, from becomes 20 and the strokes touch.
            const int high = static_cast<int>(middle - pair.Max * scale);
            const int low = static_cast<int>(middle - pair.Min * scale);
            // Reaching to the last column's range when this one lies wholly above or below it.
            const int from = std::max(joined ? std::min(high, lastLow) : high, 0);
            // Clamping to the image's rows keeps the raw writes below inside its buffer.
            const int to = std::min(joined ? std::max(low, lastHigh) : low, area.height() - 1);
            for (int y = from; y <= to; ++y) bits[static_cast<size_t>(y) * stride + static_cast<size_t>(j)] = ink;
            joined = true;
            lastHigh = high;
            lastLow = low;
        }
    }
    painter.drawImage(area.topLeft(), wave);
}

void DrawNotice(QPainter& painter, const QRect& area, const QString& text) {
    painter.setPen(WaveColors::kText);
    painter.drawText(area.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}
