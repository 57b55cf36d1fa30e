/*
 * Shows one speaker as a row that is either a label with a correction menu or a small name editor,
 * and passes each correction to the controller. addingNew_ decides which of the two is visible,
 * and refresh() puts that flag, the label and the Save button's state on screen. The row doesn't
 * change speaker_ itself after a correction: the new state comes in through setSpeaker(). The menu
 * is refilled whenever it is about to open, so it follows the speaker store without listening to
 * it.
 */
#include "app/settings/SpeakerReviewRow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include "app/controller/AppController.h"
#include "app/settings/PlayButton.h"
#include "app/settings/detail/PaneText.h"
#include "core/audio/SpeakerTurns.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "engine/stages/AurivoxDiarizer.h"

namespace mirelo {

namespace {

// Spaces and tabs only: a line break typed into the field is part of the name.
QString trimSpacesAndTabs(const QString& text) {
    // With " \tAna " start stops at 2 and end at 5, which leaves the three characters of Ana. Text
    // of blanks alone moves start up to end, and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t')) ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    return text.mid(start, end - start);
}

}  // namespace

SpeakerReviewRow::SpeakerReviewRow(AppController& controller, VoiceSnippetPlayer& player, std::string recordingID,
                                   std::size_t position, MeetingSpeaker speaker, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      recordingID_(std::move(recordingID)),
      position_(position),
      speaker_(std::move(speaker)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    play_ = new PlayButton(speaker_.clipPath, player, this);
    row->addWidget(play_);
    menuButton_ = detail::menuButton(this);
    connect(menuButton_->menu(), &QMenu::aboutToShow, this, &SpeakerReviewRow::fillMenu);
    row->addWidget(menuButton_);
    editor_ = new QWidget(this);
    auto* editorRow = new QHBoxLayout(editor_);
    editorRow->setContentsMargins(0, 0, 0, 0);
    editorRow->setSpacing(8);
    newName_ = new QLineEdit(editor_);
    newName_->setPlaceholderText(QStringLiteral("New name"));
    newName_->setMaximumWidth(200);
    ViewStyle::reserveCharacters(*newName_, detail::nameCharacters);
    save_ = new QPushButton(QStringLiteral("Save"), editor_);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), editor_);
    editorRow->addWidget(newName_);
    editorRow->addWidget(save_);
    editorRow->addWidget(cancel_);
    row->addWidget(editor_);
    row->addStretch();
    // Typing and clear() both emit textChanged, so Save follows the text whichever way it changes.
    connect(newName_, &QLineEdit::textChanged, this, &SpeakerReviewRow::refresh);
    connect(newName_, &QLineEdit::returnPressed, this, &SpeakerReviewRow::commitNew);
    connect(save_, &QPushButton::clicked, this, &SpeakerReviewRow::commitNew);
    connect(cancel_, &QPushButton::clicked, this, [this] { setAddingNew(false); });
    fillMenu();
    refresh();
}

// Leaves addingNew_ and the typed name alone, so an update that arrives while the user types
// doesn't close the editor. The menu needs no refill here, since it is rebuilt before it opens.
void SpeakerReviewRow::setSpeaker(MeetingSpeaker speaker) {
    speaker_ = std::move(speaker);
    play_->setPath(speaker_.clipPath);
    refresh();
}

std::vector<std::string> SpeakerReviewRow::candidates() const {
    std::vector<std::string> names;
    for (const SpeakerProfile& profile : controller_.speakerStore().profiles())
        if (profile.name != AurivoxDiarizer::selfName && profile.name != speaker_.label) names.push_back(profile.name);
    // std::string compares bytes, and UTF-8 bytes sort like code points, so Zoe comes before anna.
    std::sort(names.begin(), names.end());
    return names;
}

// Fills the menu itself, because aboutToShow fires only when the menu really opens.
QMenu* SpeakerReviewRow::menu() const {
    const_cast<SpeakerReviewRow*>(this)->fillMenu();
    return menuButton_->menu();
}

void SpeakerReviewRow::fillMenu() {
    QMenu* menu = menuButton_->menu();
    menu->clear();
    const auto names = candidates();
    if (names.empty()) {
        menu->addAction(QStringLiteral("No other saved voices yet"))->setEnabled(false);
    } else {
        menu->addSection(QStringLiteral("Reassign this voice to"));
        // The name is copied into the action because the list ends with this function; the label
        // is read when the action runs, so it is the current one.
        for (const std::string& name : names)
            menu->addAction(QString::fromStdString(name), this, [this, name] {
                controller_.reassignSpeaker(recordingID_, position_, speaker_.label, name, std::nullopt);
            });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("New name…"), this, [this] {
        newName_->clear();
        setAddingNew(true);
    });
    if (!SpeakerTurns::isAnonymousLabel(speaker_.label)) {
        QAction* unknown = menu->addAction(
            QStringLiteral("Not ") + QString::fromStdString(speaker_.label) + QStringLiteral(" — unknown voice"), this,
            [this] { controller_.markSpeakerUnknown(recordingID_, position_, speaker_.label); });
        unknown->setProperty("destructive", true);
    }
}

void SpeakerReviewRow::setAddingNew(bool on) {
    addingNew_ = on;
    refresh();
    // refresh() has already made the editor visible, so the field can take the focus.
    if (on) newName_->setFocus();
}

void SpeakerReviewRow::commitNew() {
    const QString name = trimSpacesAndTabs(newName_->text());
    // Return reaches this slot even while Save is disabled, so a blank name is turned away here
    // too.
    if (name.isEmpty()) return;
    // The correction may rebuild the review at once; the row's own state is set first.
    setAddingNew(false);
    controller_.reassignSpeaker(recordingID_, position_, speaker_.label, name.toStdString(), std::nullopt);
}

void SpeakerReviewRow::refresh() {
    menuButton_->setVisible(!addingNew_);
    editor_->setVisible(addingNew_);
    detail::setMenuLabel(*menuButton_, QString::fromStdString(speaker_.label), false);
    save_->setEnabled(!trimSpacesAndTabs(newName_->text()).isEmpty());
}

}  // namespace mirelo
