/*
 * Builds one card for a remembered voice and sends the user's edits to the controller and its
 * speaker store. The constructor lays out the widgets once; setProfile() later swaps profile_ and
 * refreshes the name, the count and the clip. The button and picker callbacks read profile_.name
 * when they fire, so they act on the profile set last. The controller is held by reference and
 * must outlive the card.
 */
#include "app/settings/EnrolledVoiceCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/controller/AppController.h"
#include "app/settings/AffiliationPicker.h"
#include "app/settings/PlayButton.h"
#include "app/settings/detail/PaneText.h"
#include "app/settings/detail/VoiceCardLook.h"
#include "app/support/ViewStyle.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

EnrolledVoiceCard::EnrolledVoiceCard(AppController& controller, VoiceSnippetPlayer& player, SpeakerProfile profile,
                                     QWidget* parent)
    : QFrame(parent), controller_(controller), profile_(std::move(profile)) {
    detail::applyVoiceCardLook(*this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    play_ = new PlayButton(profile_.sampleAudioPath, player, this);
    first->addWidget(play_);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    name_ = new QLabel(QString::fromStdString(profile_.name) + (profile_.isSelf ? QStringLiteral(" (you)") : QString()),
                       this);
    ViewStyle::apply(*name_, TextStyle::body);
    count_ = new QLabel(meetingCount(profile_.meetings()), this);
    ViewStyle::apply(*count_, TextStyle::caption2, ColorRole::secondary);
    text->addWidget(name_);
    text->addWidget(count_);
    first->addLayout(text);
    first->addStretch();
    // Decided once, at construction: for the user's own voice no button exists and forgetButton()
    // returns null.
    if (!profile_.isSelf) {
        forget_ = new QToolButton(this);
        forget_->setAutoRaise(true);
        forget_->setToolTip(QStringLiteral("Forget this voice"));
        detail::setSymbol(*forget_, QStringLiteral("trash"), TextStyle::caption, ColorRole::secondary);
        connect(forget_, &QToolButton::clicked, this, [this] { controller_.removeVoiceProfile(profile_.name); });
        first->addWidget(forget_);
    }
    stack->addLayout(first);

    // A profile without an organisation starts with the empty text. The callback writes to the
    // store before announcing, so that whoever reacts can read the new value; profile_ itself
    // keeps the old organisation until setProfile().
    affiliation_ = new AffiliationPicker(
        controller_, QString::fromStdString(profile_.affiliation.value_or("")),
        [this](const QString& value) {
            controller_.speakerStore().setAffiliation(profile_.name, value.toStdString());
            controller_.announceChange();
        },
        this);
    stack->addWidget(affiliation_);
}

void EnrolledVoiceCard::setProfile(SpeakerProfile profile) {
    // Replaced first, since the three refreshes below read profile_.
    profile_ = std::move(profile);
    name_->setText(QString::fromStdString(profile_.name) + (profile_.isSelf ? QStringLiteral(" (you)") : QString()));
    count_->setText(meetingCount(profile_.meetings()));
    play_->setPath(profile_.sampleAudioPath);
}

QString EnrolledVoiceCard::meetingCount(int meetings) {
    return QString::fromStdString(platform::foundation::countText(meetings, "meeting", "meetings"));
}

}  // namespace mirelo
