#pragma once

#include <QSpinBox>

namespace mirelo::detail {

// A stepper: the up and down arrows of a spin box without its number, for a setting whose
// label already shows the value ("Recent in menu: 10"), so the value is shown once. The
// arrows, the arrow keys and the wheel step it as a spin box; nothing can be typed. Main
// thread only.
class ArrowStepper : public QSpinBox {
    Q_OBJECT

public:
    explicit ArrowStepper(QWidget* parent = nullptr);

    // As wide as the arrows.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& position) const override;
};

}  // namespace mirelo::detail
