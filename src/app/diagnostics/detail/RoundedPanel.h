#pragma once

#include <QColor>
#include <QWidget>

namespace mirelo::detail {

// A rounded panel of one colour that clips what it holds to its shape and strokes a thin
// border inside its edge, above the content.
class RoundedPanel : public QWidget {
public:
    RoundedPanel(QWidget* content, double cornerRadius, QColor fill, QColor border, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Border;

    double cornerRadius_;
    QColor fill_;
    Border* border_;
};

}  // namespace mirelo::detail
