/*
 * Lets the user name a voice suggestion and then confirm or ignore it. name_ holds the current
 * choice: it starts as the suggested name and changes through the name menu or the inline editor.
 * Each change ends in refresh(), which swaps menu and editor and enables the buttons. Nothing
 * reaches the controller until Confirm or Ignore sends the suggestion's id with the choice.
 */
#include "app/settings/PendingVoiceCard.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/controller/AppController.h"
#include "app/settings/AffiliationPicker.h"
#include "app/settings/PlayButton.h"
#include "app/settings/detail/PaneText.h"
#include "app/settings/detail/VoiceCardLook.h"
#include "app/support/SymbolImage.h"
#include "app/support/ViewStyle.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "engine/stages/AurivoxDiarizer.h"

namespace mirelo {

namespace {

QIcon symbolIcon(const QString& name, const QWidget& widget) {
    const QFont font = ViewStyle::font(TextStyle::caption);
    return QIcon(QPixmap::fromImage(SymbolImage::image(name, font.pointSizeF(), QFont::DemiBold,
                                                       widget.palette().buttonText().color())));
}

}  // namespace

// name_ is read from suggestion_ because the parameter has already been moved from; suggestion_
// must therefore be declared before name_ in the class.
PendingVoiceCard::PendingVoiceCard(AppController& controller, VoiceSnippetPlayer& player,
                                   SpeakerSuggestion suggestion, QWidget* parent)
    : QFrame(parent),
      controller_(controller),
      suggestion_(std::move(suggestion)),
      name_(QString::fromStdString(suggestion_.name)) {
    detail::applyVoiceCardLook(*this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    play_ = new PlayButton(suggestion_.sampleAudioPath, player, this);
    first->addWidget(play_);
    nameButton_ = detail::menuButton(this);
    // The menu is filled again at each opening, so voices saved since the last one are listed.
    connect(nameButton_->menu(), &QMenu::aboutToShow, this, &PendingVoiceCard::fillNameMenu);
    first->addWidget(nameButton_);
    editor_ = new QWidget(this);
    auto* editorRow = new QHBoxLayout(editor_);
    editorRow->setContentsMargins(0, 0, 0, 0);
    editorRow->setSpacing(6);
    newName_ = new QLineEdit(editor_);
    newName_->setPlaceholderText(QStringLiteral("New name"));
    ViewStyle::reserveCharacters(*newName_, detail::nameCharacters);
    set_ = new QPushButton(QStringLiteral("Set"), editor_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), editor_);
    editorRow->addWidget(newName_);
    editorRow->addWidget(set_);
    editorRow->addWidget(cancel_);
    first->addWidget(editor_);
    first->addStretch();
    stack->addLayout(first);
    connect(newName_, &QLineEdit::textChanged, this, &PendingVoiceCard::refresh);
    // Return does not depend on the Set button being enabled, so commitNew() checks for blank text
    // itself.
    connect(newName_, &QLineEdit::returnPressed, this, &PendingVoiceCard::commitNew);
    connect(set_, &QPushButton::clicked, this, &PendingVoiceCard::commitNew);
    connect(cancel_, &QPushButton::clicked, this, [this] { setAddingNew(false); });

    affiliation_ = new AffiliationPicker(controller_, QString::fromStdString(suggestion_.affiliation.value_or("")),
                                         {}, this);
    stack->addWidget(affiliation_);

    subtitle_ = new QLabel(subtitle(), this);
    ViewStyle::apply(*subtitle_, TextStyle::caption2, ColorRole::secondary);
    stack->addWidget(subtitle_);

    auto* actions = new QHBoxLayout;
    // The caption follows the suggestion's own name and is chosen once; picking a name later
    // leaves it at "Save".
    confirm_ = new QPushButton(!detail::trimmed(QString::fromStdString(suggestion_.name)).isEmpty() ? QStringLiteral("Confirm") : QStringLiteral("Save"), this);
    confirm_->setIcon(symbolIcon(QStringLiteral("checkmark"), *this));
    confirm_->setDefault(true);
    ignore_ = new QPushButton(QStringLiteral("Ignore"), this);
    ignore_->setIcon(symbolIcon(QStringLiteral("xmark"), *this));
    actions->addWidget(confirm_);
    actions->addWidget(ignore_);
    actions->addStretch();
    stack->addLayout(actions);
    // name_ and the affiliation are read at the click, so the latest choices are sent.
    connect(confirm_, &QPushButton::clicked, this, [this] {
        controller_.resolveVoiceSuggestion(suggestion_.id, true, name_.toStdString(),
                                           affiliation_->value().toStdString());
    });
    connect(ignore_, &QPushButton::clicked, this, [this] {
        controller_.resolveVoiceSuggestion(suggestion_.id, false, name_.toStdString(), std::nullopt);
    });
    fillNameMenu();
    refresh();
}

std::vector<std::string> PendingVoiceCard::knownNames() const {
    std::vector<std::string> names;
    for (const SpeakerProfile& profile : controller_.speakerStore().profiles())
        if (profile.name != AurivoxDiarizer::selfName) names.push_back(profile.name);
    // Strings compare byte by byte, so capitals sort before small letters: "Zoe" comes before
    // "adam".
    std::sort(names.begin(), names.end());
    return names;
}

// A suggestion named on arrival reads "Heard in Standup"; an unnamed one labelled "Speaker 2"
// reads "Speaker 2 · Standup", and without a label "A voice · Standup".
QString PendingVoiceCard::subtitle() const {
    const QString title = QString::fromStdString(suggestion_.sourceTitle);
    if (!detail::trimmed(QString::fromStdString(suggestion_.name)).isEmpty()) return QStringLiteral("Heard in ") + title;
    const QString label = suggestion_.label.empty() ? QStringLiteral("A voice") : QString::fromStdString(suggestion_.label);
    return label + QStringLiteral(" · ") + title;
}

QMenu* PendingVoiceCard::nameMenu() const {
    // Filling the menu changes it, hence the cast; the caller gets current entries without the
    // menu having been opened.
    const_cast<PendingVoiceCard*>(this)->fillNameMenu();
    return nameButton_->menu();
}

void PendingVoiceCard::fillNameMenu() {
    QMenu* menu = nameButton_->menu();
    menu->clear();
    const auto names = knownNames();
    if (names.empty()) {
        menu->addAction(QStringLiteral("No saved voices yet"))->setEnabled(false);
    } else {
        menu->addSection(QStringLiteral("Most likely — pick who this is"));
        for (const std::string& known : names) {
            const QString name = QString::fromStdString(known);
            // The name is captured by value, since the list it comes from ends with this method
            // while the action stays in the menu.
            menu->addAction(name, this, [this, name] { setName(name); });
        }
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("New name…"), this, [this] {
        // The editor starts from the current choice. Its text reaches name_ in commitNew() alone,
        // so Cancel leaves the choice as it was.
        newName_->setText(name_);
        setAddingNew(true);
    });
}

void PendingVoiceCard::setName(const QString& name) {
    name_ = name;
    refresh();
}

void PendingVoiceCard::setAddingNew(bool on) {
    addingNew_ = on;
    refresh();
    // refresh() has already unhidden the editor, so the focus goes to a field that is on show.
    if (on) newName_->setFocus();
}

void PendingVoiceCard::commitNew() {
    const QString name = detail::trimmed(newName_->text());
    // Blank text leaves the editor open and the earlier choice in place.
    if (name.isEmpty()) return;
    name_ = name;
    setAddingNew(false);
}

void PendingVoiceCard::refresh() {
    nameButton_->setVisible(!addingNew_);
    editor_->setVisible(addingNew_);
    detail::setMenuLabel(*nameButton_, name_.isEmpty() ? QStringLiteral("Who is this?") : name_, name_.isEmpty());
    set_->setEnabled(!detail::trimmed(newName_->text()).isEmpty());
    // Confirm looks at name_, not at the editor: while a new name is being typed, the button still
    // follows the last name set. A name of spaces counts as none.
    confirm_->setEnabled(!detail::trimmed(name_).isEmpty());
}

}  // namespace mirelo
