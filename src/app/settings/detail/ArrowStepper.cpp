/*
 * Reduces a spin box to its arrows: the text is kept empty, and the size hint leaves out the edit
 * field. Value, range and stepping stay those of QSpinBox.
 */
#include "app/settings/detail/ArrowStepper.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace mirelo::detail {

ArrowStepper::ArrowStepper(QWidget* parent) : QSpinBox(parent) {
    // Set on the inner field, not the spin box, since a read-only QSpinBox would refuse to step as
    // well.
    lineEdit()->setReadOnly(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ArrowStepper::sizeHint() const {
    const QSize full = QSpinBox::sizeHint();
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), full);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
    const QRect field = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
    // The arrows and the frame around them; the field between frame and arrows is left out.
    return QSize(std::max(full.width() - field.width(), up.width()), full.height());
}

QSize ArrowStepper::minimumSizeHint() const { return sizeHint(); }

QString ArrowStepper::textFromValue(int) const { return {}; }

// The empty text carries no number, so reading it back yields the present value.
int ArrowStepper::valueFromText(const QString&) const { return value(); }

QValidator::State ArrowStepper::validate(QString& input, int&) const {
    return input.isEmpty() ? QValidator::Acceptable : QValidator::Invalid;
}

}  // namespace mirelo::detail
