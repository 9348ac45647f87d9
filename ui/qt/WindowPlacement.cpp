/*
 * Tries the rooms right of and below main, then falls back to the screen's bottom right corner.
 */
#include "ui/qt/WindowPlacement.h"

QRect PlaceBeside(const QRect& main, QSize size, QSize minimum, const QRect& screen) {
    // QRect::right() is the last column inside, so the room starts one further.
    const QRect right(QPoint(main.right() + 1, main.top()), screen.bottomRight());
    const QRect below(QPoint(main.left(), main.bottom() + 1), screen.bottomRight());
    for (const QRect& room : {right, below}) {
        if (room.width() >= size.width() && room.height() >= size.height()) return {room.topLeft(), size};
    }
    // A separate pass, so that full size below wins over a shrunk fit on the right.
    for (const QRect& room : {right, below}) {
        const QSize shrunk = size.boundedTo(room.size());
        if (shrunk.width() >= minimum.width() && shrunk.height() >= minimum.height()) return {room.topLeft(), shrunk};
    }
    QRect placed(QPoint(), size.boundedTo(screen.size()));
    placed.moveBottomRight(screen.bottomRight());
    return placed;
}
