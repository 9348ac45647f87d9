#pragma once

#include <QWidget>

#include "ui/SeamEditor.h"

// The seam editor's overview of the whole input, or its zoomed view: the channels in lanes,
// the loop shaded, the four markers and the playhead, and on the overview a frame round what
// the zoomed view shows. It draws what the presenter says and reports the mouse in pixels.
class WaveView final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Overview, Zoomed };

    WaveView(const SeamEditor& editor, Kind kind, QWidget* parent);

    // The frames it shows, pixel by pixel.
    FrameView Shown() const;

signals:
    void Pressed(int x);
    void Dragged(int x);
    void Released();
    void Wheeled(int x, int steps);
    void Resized(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DrawMarkers(QPainter& painter, const FrameView& view) const;
    void DrawMarkerName(QPainter& painter, SeamMarker marker, int x) const;

    const SeamEditor& editor_;
    Kind kind_;
    int wheelRest_ = 0;  // wheel movement short of a whole notch
};
