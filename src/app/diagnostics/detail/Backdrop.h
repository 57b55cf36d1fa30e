#pragma once

#include <QWidget>

#include <optional>

namespace mirelo::detail {

// A diagonal gradient behind a view, light or dark, `width` wide (and `height` high when
// given), the view centred with 40 points of room at the sides and 34 above and below.
class Backdrop : public QWidget {
public:
    Backdrop(int width, std::optional<int> height, bool light, QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool light_;
};

}  // namespace mirelo::detail
