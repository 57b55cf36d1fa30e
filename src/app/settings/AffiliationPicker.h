#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace mirelo {

class AppController;

// The organisation of a voice: a menu of the known organisations (the home organisation
// first), "New organization…" (a field with "Set" and "Cancel") and, while one is set,
// "Clear". `onPick` is told the new value after every pick, commit or clear.
class AffiliationPicker : public QWidget {
    Q_OBJECT

public:
    AffiliationPicker(AppController& controller, QString value, std::function<void(const QString&)> onPick = {},
                      QWidget* parent = nullptr);

    const QString& value() const { return value_; }
    bool addingNew() const { return addingNew_; }
    // The menu as it opens now: a section "Affiliation" with the known organisations, then
    // "New organization…" and "Clear" (only while a value is set).
    QMenu* menu() const;
    QLineEdit* newValueField() const { return field_; }
    QPushButton* setButton() const { return set_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void fillMenu();
    void pick(const QString& value);
    void commit();
    void setAddingNew(bool on);
    void refresh();

    AppController& controller_;
    QString value_;
    std::function<void(const QString&)> onPick_;
    bool addingNew_ = false;
    QToolButton* button_;
    QWidget* editor_;
    QLineEdit* field_;
    QPushButton* set_;
    QPushButton* cancel_;
};

}  // namespace mirelo
