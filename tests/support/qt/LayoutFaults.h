#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace mirelo::test {

// What a person could not see or reach in a shown window: every widget that shows lies inside
// its parent (or, inside a scroll area, can be scrolled to: the bar of that direction shows), is
// at least as large as it asks to be at its width, and every line edit is wide enough for the
// text it holds (or its placeholder); the window is as large as its layout needs and fits on its
// screen. Each fault is one line naming the widget by its path from the window.
class LayoutFaults {
public:
    static std::vector<std::string> of(QWidget& window);
    // The faults, one per line, for a test's failure message.
    static std::string text(const std::vector<std::string>& faults);
    // A widget's path from its window: object names, else class names with the text shown.
    static std::string path(const QWidget& widget);
};

}  // namespace mirelo::test
