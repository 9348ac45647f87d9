#pragma once

#include <QToolButton>
#include <QWidget>

// An up/down control that is only its two arrows: it holds no value, it reports each step
// the user asks for (arrow click, Up/Down key while it has the focus, or the mouse wheel),
// and shows a focus frame while it has the focus.
class UpDownArrows final : public QWidget {
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget* parent);

    QToolButton* UpArrow() const { return up_; }
    QToolButton* DownArrow() const { return down_; }

signals:
    void Stepped(int delta);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    int wheelRest_ = 0;  // wheel movement short of a whole step
};
