#pragma once

#include <QWidget>

#include <vector>

namespace mirelo {

// A painted copy of the settings window's tab row, for pictures pinned to one pane: the five
// titles with their symbols, the `selected` one in the primary colour on a rounded highlight,
// the others in the secondary colour. A tag outside 0 to 4 highlights nothing.
class DrawnTabBar : public QWidget {
    Q_OBJECT

public:
    explicit DrawnTabBar(int selected, QWidget* parent = nullptr);

    int selected() const { return selected_; }
    QSize sizeHint() const override;
    // Each item's rectangle, in tag order.
    std::vector<QRectF> itemRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont itemFont() const;

    int selected_;
};

}  // namespace mirelo
