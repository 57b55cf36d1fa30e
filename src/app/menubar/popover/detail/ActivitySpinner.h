#pragma once

#include <QTimer>
#include <QWidget>

// A helper of the popover's views.
namespace mirelo::popover {

// A small indeterminate spinner: spokes that turn while it is shown.
class ActivitySpinner : public QWidget {
    Q_OBJECT

public:
    explicit ActivitySpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(14, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer turn_;
    int step_ = 0;
};

}  // namespace mirelo::popover
