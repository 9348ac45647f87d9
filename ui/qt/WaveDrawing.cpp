#include "WaveDrawing.h"

#include <algorithm>

#include <QPainter>

#include "TextCatalog.h"

namespace {

int LaneTop(const QRect& area, int lane, int lanes) { return area.top() + area.height() * lane / lanes; }

}  // namespace

QColor MarkerColor(SeamMarker marker) { return WaveColors::kMarkers[static_cast<size_t>(marker)]; }

QString MarkerName(SeamMarker marker) {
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
    if (columns.Channels < 1) return;
    const int pixels = std::min(static_cast<int>(columns.Pairs.size()) / columns.Channels, area.width());
    painter.setPen(color);
    for (int channel = 0; channel < columns.Channels; ++channel) {
        const int top = LaneTop(area, channel, columns.Channels);
        const int bottom = LaneTop(area, channel + 1, columns.Channels);
        const double middle = (top + bottom) / 2.0;
        const double scale = std::max((bottom - top) / 2.0 - 2, 1.0) / 32768.0;
        bool joined = false;
        int lastHigh = 0, lastLow = 0;
        for (int j = 0; j < pixels; ++j) {
            const PeakPair pair = columns.At(j, channel);
            if (pair.Empty()) {
                joined = false;
                continue;
            }
            const int high = static_cast<int>(middle - pair.Max * scale);
            const int low = static_cast<int>(middle - pair.Min * scale);
            // Reaching to the last column's range when this one lies wholly above or below it.
            const int from = joined ? std::min(high, lastLow) : high;
            const int to = joined ? std::max(low, lastHigh) : low;
            painter.drawLine(area.left() + j, from, area.left() + j, to);
            joined = true;
            lastHigh = high;
            lastLow = low;
        }
    }
}

void DrawNotice(QPainter& painter, const QRect& area, const QString& text) {
    painter.setPen(WaveColors::kText);
    painter.drawText(area.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}
