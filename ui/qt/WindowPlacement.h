#pragma once

#include <QRect>
#include <QSize>

// Where a window of size (no smaller than minimum) goes beside the window at main, on screen:
// right of it, or else below it, shrunk to the room there when need be, so that neither
// covers the other where no window manager places windows; only on a screen too small for
// that, as far right and down on it as it goes.
QRect PlaceBeside(const QRect& main, QSize size, QSize minimum, const QRect& screen);
