#pragma once

#include <QPoint>
#include <QWidget>

namespace mirelo {

// The area behind the overlay's content: a press on any spot no button takes drags the
// window, through the window system's own move where it offers one, else by following the
// pointer. Shows the open-hand cursor.
class WindowDragHandle : public QWidget {
    Q_OBJECT

public:
    explicit WindowDragHandle(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool following_ = false;
    QPoint pressGlobal_;
    QPoint windowStart_;
};

}  // namespace mirelo
