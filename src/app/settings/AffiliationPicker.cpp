/*
 * Lets the user choose an organisation from a menu or type a new one, by swapping a menu button
 * for a small inline editor. The current value and the addingNew_ flag are the whole state, and
 * refresh() derives from them what is visible, labelled and enabled. Menu choices go through
 * pick() and typed names through commit(); both store the value before they call onPick_. Code
 * that changes either piece of state must therefore call refresh() afterwards.
 */
#include "app/settings/AffiliationPicker.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/controller/AppController.h"
#include "app/settings/detail/PaneText.h"
#include "app/support/ViewStyle.h"

namespace mirelo {

AffiliationPicker::AffiliationPicker(AppController& controller, QString value,
                                     std::function<void(const QString&)> onPick, QWidget* parent)
    : QWidget(parent), controller_(controller), value_(std::move(value)), onPick_(std::move(onPick)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    button_ = detail::menuButton(this);
    // Refilling at each opening picks up organisations that became known since the last one, and
    // shows or drops "Clear" to suit the current value.
    connect(button_->menu(), &QMenu::aboutToShow, this, &AffiliationPicker::fillMenu);
    row->addWidget(button_);

    editor_ = new QWidget(this);
    auto* editorRow = new QHBoxLayout(editor_);
    editorRow->setContentsMargins(0, 0, 0, 0);
    editorRow->setSpacing(6);
    field_ = new QLineEdit(editor_);
    field_->setPlaceholderText(QStringLiteral("New organization"));
    field_->setFont(ViewStyle::font(TextStyle::caption));
    ViewStyle::reserveCharacters(*field_, detail::nameCharacters);
    set_ = new QPushButton(QStringLiteral("Set"), editor_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), editor_);
    editorRow->addWidget(field_);
    editorRow->addWidget(set_);
    editorRow->addWidget(cancel_);
    row->addWidget(editor_);
    row->addStretch();
    connect(field_, &QLineEdit::textChanged, this, &AffiliationPicker::refresh);
    connect(field_, &QLineEdit::returnPressed, this, &AffiliationPicker::commit);
    connect(set_, &QPushButton::clicked, this, &AffiliationPicker::commit);
    // Cancelling leaves value_ as it was and does not call onPick_.
    connect(cancel_, &QPushButton::clicked, this, [this] { setAddingNew(false); });
    fillMenu();
    refresh();
}

// Refills first, so a caller sees current entries without the menu having been opened. The cast is
// needed because fillMenu() is not const, though it changes the menu and not the value.
QMenu* AffiliationPicker::menu() const {
    const_cast<AffiliationPicker*>(this)->fillMenu();
    return button_->menu();
}

void AffiliationPicker::fillMenu() {
    QMenu* menu = button_->menu();
    // Deletes the actions of the previous fill, so a QAction pointer taken from the menu is not
    // valid beyond the next fill.
    menu->clear();
    menu->addSection(QStringLiteral("Affiliation"));
    for (const std::string& known : controller_.knownAffiliations()) {
        const QString organisation = QString::fromStdString(known);
        menu->addAction(organisation, this, [this, organisation] { pick(organisation); });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("New organization…"), this, [this] {
        // Empties the field before it appears, so text left over from a cancelled entry does not
        // come back.
        field_->clear();
        setAddingNew(true);
    });
    if (!value_.isEmpty()) {
        QAction* clear = menu->addAction(QStringLiteral("Clear"), this, [this] { pick(QString()); });
        clear->setProperty("destructive", true);
    }
}

// An empty string stands for "no organisation" and is what "Clear" passes. There is no comparison
// with the old value, so choosing the current entry again also calls onPick_.
void AffiliationPicker::pick(const QString& value) {
    value_ = value;
    refresh();
    if (onPick_) onPick_(value_);
}

void AffiliationPicker::commit() {
    const QString value = detail::trimmed(field_->text());
    // Return in the field arrives here even while "Set" is disabled, so the check is repeated; the
    // editor stays open.
    if (value.isEmpty()) return;
    value_ = value;
    if (onPick_) onPick_(value_);
    setAddingNew(false);
}

void AffiliationPicker::setAddingNew(bool on) {
    addingNew_ = on;
    // Makes the field visible before it is asked to take the focus.
    refresh();
    if (on) field_->setFocus();
}

void AffiliationPicker::refresh() {
    button_->setVisible(!addingNew_);
    editor_->setVisible(addingNew_);
    detail::setMenuLabel(*button_, value_.isEmpty() ? QStringLiteral("Organization / client") : value_,
                         value_.isEmpty(), TextStyle::caption);
    set_->setEnabled(!detail::trimmed(field_->text()).isEmpty());
}

}  // namespace mirelo
