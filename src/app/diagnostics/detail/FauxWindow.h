#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

namespace mirelo::detail {

class RoundedPanel;

// A painted dark window around a view: a title bar with the three coloured lights and the
// centred title, rounded corners with a faint border, and a shadow, with 40 points of room
// on every side.
class FauxWindow : public QWidget {
public:
    static constexpr double titleBarHeight = 40;
    static constexpr double cornerRadius = 12;
    static constexpr double padding = 40;
    // Red, amber and green, left to right.
    static const std::array<QColor, 3>& lights();

    FauxWindow(const QString& title, QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class TitleBar;

    RoundedPanel* panel_;
};

}  // namespace mirelo::detail
