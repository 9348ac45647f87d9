/*
 * Turns clicks, the Up and Down keys and wheel movement into one signal, Stepped, with +1 or -1
 * for each step. The two buttons are children that never take the focus, so keys arrive at this
 * widget, which also paints the focus frame round them.
 */
#include "ui/qt/UpDownArrows.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWheelEvent>

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);  // the control takes the focus as a whole
    button->setAutoRepeat(true);
    return button;
}

}  // namespace

UpDownArrows::UpDownArrows(QWidget* parent)
    : QWidget(parent), up_(MakeArrow(this, Qt::UpArrow)), down_(MakeArrow(this, Qt::DownArrow)) {
    setFocusPolicy(Qt::StrongFocus);
    connect(up_, &QToolButton::clicked, this, [this] { emit Stepped(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit Stepped(-1); });
}

void UpDownArrows::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        emit Stepped(+1);
    } else if (event->key() == Qt::Key_Down) {
        emit Stepped(-1);
    } else {
        // The base class ignores other keys, so that they travel on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void UpDownArrows::wheelEvent(QWheelEvent* event) {
    // One step per notch; fine-grained wheels add up to whole notches.
    constexpr int kNotch = 120;
    wheelRest_ += event->angleDelta().y();
    while (wheelRest_ >= kNotch) {
        // Taken off before the emit, so that a slot running a nested event loop finds the rest up
        // to date. A delta of 300 emits twice and leaves 60.
        wheelRest_ -= kNotch;
        emit Stepped(+1);
    }
    while (wheelRest_ <= -kNotch) {
        wheelRest_ += kNotch;
        emit Stepped(-1);
    }
    event->accept();
}

void UpDownArrows::paintEvent(QPaintEvent*) {
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void UpDownArrows::resizeEvent(QResizeEvent*) {
    // The arrows leave a pixel all round for the focus frame.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int half = inner.height() / 2;
    up_->setGeometry(inner.left(), inner.top(), inner.width(), half);
    // The lower arrow takes the odd pixel: an inner height of 21 gives 10 and 11.
    down_->setGeometry(inner.left(), inner.top() + half, inner.width(), inner.height() - half);
}
