#pragma once

#include <QColor>
#include <QFrame>

// A helper of the popover's views.
namespace mirelo::popover {

// A panel on a rounded rectangle (corner radius 8) of one fill colour.
class RoundedPanel : public QFrame {
    Q_OBJECT

public:
    explicit RoundedPanel(QWidget* parent = nullptr) : QFrame(parent) {}
    void setFill(const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

}  // namespace mirelo::popover
