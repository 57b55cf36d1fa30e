#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QSpinBox>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/SettingsBinding.h"
#include "app/settings/detail/WheelFocusGuard.h"
#include "app/support/CoalescedRedraw.h"

namespace mirelo {

class AppController;

// The controls of a settings pane, each tied to a binding: a change of the control writes the
// binding at once (each click, each keystroke), and every redraw, which follows the
// controller's change signal, sets each control from its binding again without firing it. A
// text field keeps its text (and cursor) while the binding already says the same. Panes add
// their own redraw steps for what is not a plain control (conditions, labels).
class BoundControls : public QObject {
    Q_OBJECT

public:
    explicit BoundControls(AppController& controller, QObject* parent = nullptr);

    QCheckBox* toggle(const QString& label, SettingsBinding<bool> binding);
    QLineEdit* textField(SettingsBinding<std::string> binding, const QString& placeholder = {});
    // An integer stepper over a range, moving by `step`: its arrows only, for a label that
    // shows the value.
    QSpinBox* stepper(SettingsBinding<std::int64_t> binding, int minimum, int maximum, int step);
    // Steppers and pickers take the mouse wheel only while they have focus.
    // A picker of enumeration values with their titles, in order.
    template <class T>
    QComboBox* picker(SettingsBinding<T> binding, std::vector<std::pair<QString, T>> options) {
        auto* box = new QComboBox;
        detail::WheelFocusGuard::install(*box);
        for (const auto& option : options) box->addItem(option.first);
        auto values = std::make_shared<std::vector<std::pair<QString, T>>>(std::move(options));
        connect(box, &QComboBox::activated, box, [binding, values](int index) {
            if (index >= 0 && index < static_cast<int>(values->size())) binding.set((*values)[index].second);
        });
        onRedraw([box, binding, values] {
            const T current = binding.get();
            for (std::size_t i = 0; i < values->size(); ++i)
                if ((*values)[i].second == current) {
                    const QSignalBlocker quiet(box);
                    box->setCurrentIndex(static_cast<int>(i));
                }
        });
        return box;
    }

    // A step of every redraw, in the order added.
    void onRedraw(std::function<void()> step);
    // Runs a pending redraw now (a redraw is also run once by the first call).
    void flush();
    void redrawNow();

    // Sets a field's text unless it already shows it.
    static void showText(QLineEdit& field, const QString& text);

private:
    std::vector<std::function<void()>> steps_;
    CoalescedRedraw redraw_;
};

}  // namespace mirelo
