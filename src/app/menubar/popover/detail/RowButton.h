#pragma once

#include <QWidget>

// A helper of the popover's views.
namespace mirelo::popover {

// A row that acts as one button: a click anywhere in it (press and release inside) emits
// `clicked`; its children only draw.
class RowButton : public QWidget {
    Q_OBJECT

public:
    explicit RowButton(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

}  // namespace mirelo::popover
