#pragma once

#include <QWidget>

namespace mirelo::detail {

class RoundedPanel;

// A painted dark popover around a view: an arrow pointing up above a rounded panel with a
// faint border, the whole shadowed (the shadow's room is part of the widget).
class FauxPopover : public QWidget {
public:
    static constexpr double cornerRadius = 10;
    static constexpr int arrowWidth = 22;
    static constexpr int arrowHeight = 11;
    static constexpr int shadowRoom = 28;

    explicit FauxPopover(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Arrow;

    RoundedPanel* panel_;
};

}  // namespace mirelo::detail
