/*
 * Ties widgets to bindings in both directions: a user's change calls the binding's set, and a
 * redraw runs the stored steps, which call its get. The steps run in the order added and hold
 * plain pointers to their widgets, so a widget must exist for as long as redraws can run.
 */
#include "app/settings/BoundControls.h"

#include "app/controller/AppController.h"
#include "app/settings/detail/ArrowStepper.h"

namespace mirelo {

BoundControls::BoundControls(AppController& controller, QObject* parent)
    : QObject(parent), redraw_([this] { redrawNow(); }, this) {
    connect(&controller, &AppController::changed, &redraw_, &CoalescedRedraw::request);
}

void BoundControls::onRedraw(std::function<void()> step) { steps_.push_back(std::move(step)); }

void BoundControls::flush() { redraw_.flush(); }

void BoundControls::redrawNow() {
    // A step must not call onRedraw(): growing the vector would invalidate this loop.
    for (const auto& step : steps_) step();
}

void BoundControls::showText(QLineEdit& field, const QString& text) {
    // setText would move the cursor to the end, which would disturb someone typing in the middle.
    if (field.text() == text) return;
    const QSignalBlocker quiet(&field);
    field.setText(text);
}

QCheckBox* BoundControls::toggle(const QString& label, SettingsBinding<bool> binding) {
    auto* box = new QCheckBox(label);
    connect(box, &QCheckBox::toggled, box, [binding](bool on) { binding.set(on); });
    onRedraw([box, binding] {
        const QSignalBlocker quiet(box);
        box->setChecked(binding.get());
    });
    return box;
}

QLineEdit* BoundControls::textField(SettingsBinding<std::string> binding, const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    // textEdited reports user edits and not setText, so a redraw cannot write back.
    connect(field, &QLineEdit::textEdited, field, [binding](const QString& text) { binding.set(text.toStdString()); });
    onRedraw([field, binding] { showText(*field, QString::fromStdString(binding.get())); });
    return field;
}

QSpinBox* BoundControls::stepper(SettingsBinding<std::int64_t> binding, int minimum, int maximum, int step) {
    auto* box = new detail::ArrowStepper;
    detail::WheelFocusGuard::install(*box);
    // The range is set before valueChanged is connected: a minimum of 5 moves the initial 0 to 5,
    // which would otherwise be written to the binding.
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setGroupSeparatorShown(false);
    connect(box, &QSpinBox::valueChanged, box, [binding](int value) { binding.set(value); });
    onRedraw([box, binding] {
        const QSignalBlocker quiet(box);
        // The box clamps: with a maximum of 60, a stored 100 shows as 60 and stays 100 in the
        // binding.
        box->setValue(static_cast<int>(binding.get()));
    });
    return box;
}

}  // namespace mirelo
