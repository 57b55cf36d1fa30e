#pragma once

#include <QWidget>

namespace mirelo::detail {

// A translucent rounded panel behind a view, light or dark, with a faint border and a
// shadow (the shadow's room is part of the widget).
class Glass : public QWidget {
public:
    static constexpr int shadowRoom = 26;

    Glass(double cornerRadius, bool light, QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
    bool light_;
    QWidget* content_;
};

}  // namespace mirelo::detail
