#pragma once

#include <array>

#include <QColor>
#include <QRect>
#include <QString>

#include "ui/MarkerHistory.h"
#include "engine/PeakLevel.h"

class QPainter;

// The seam editor's colours: light strokes on a dark ground, a colour of its own for each
// marker that reads on the window's light ground as well.
namespace WaveColors {
inline const QColor kGround{0x17, 0x1d, 0x24};
inline const QColor kLaneLine{0x33, 0x3d, 0x48};
inline const QColor kWave{0x7f, 0xc4, 0xff};
inline const QColor kSampledWave{0x4a, 0x73, 0x96};  // the quick overview, until the levels are there
inline const QColor kOverlay{0xff, 0x8c, 0x3a, 0xb4};
inline const QColor kLoopShade{0xff, 0xd2, 0x4a, 0x30};
inline const QColor kPlayhead{0xff, 0xff, 0xff};
inline const QColor kText{0xe6, 0xea, 0xee};
inline const std::array<QColor, 4> kMarkers = {QColor(0x3c, 0xb4, 0x4b), QColor(0x4b, 0x7b, 0xf0),
                                               QColor(0xf5, 0x82, 0x31), QColor(0xe6, 0x19, 0x4b)};
}  // namespace WaveColors

QColor MarkerColor(SeamMarker marker);
// The marker's name, as the main window's position label says it.
QString MarkerName(SeamMarker marker);

// Splits area into a lane for each of channels, one above the other: a line through each
// lane's middle and one between lanes.
void DrawLaneLines(QPainter& painter, const QRect& area, int channels);

// Draws each channel of columns in its lane of area, column j at area.left() + j.
// Neighbouring columns join, so that a steep edge stays a line.
void DrawWave(QPainter& painter, const QRect& area, const PeakColumns& columns, const QColor& color);

// A line of text in the middle of area, for a view that has nothing to draw.
void DrawNotice(QPainter& painter, const QRect& area, const QString& text);
