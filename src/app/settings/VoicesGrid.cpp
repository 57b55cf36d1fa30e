/*
 * Shows two card grids in one column, each under its caption: suggested voices on top, remembered
 * voices below. The constructor lays out the widgets once; rebuild() then reads the controller,
 * hands each grid a full list of items and sets which parts are visible. An item pairs a key with
 * a function that makes its card, and the card lookups use the same keys. The controller and the
 * player are held by reference and must outlive this widget.
 */
#include "app/settings/VoicesGrid.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/controller/AppController.h"
#include "app/settings/CardGrid.h"
#include "app/settings/EnrolledVoiceCard.h"
#include "app/settings/PendingVoiceCard.h"
#include "app/settings/detail/PaneText.h"
#include "core/speakers/SpeakerProfileStore.h"

namespace mirelo {

// The pointer members have no initial values, so rebuild() may run only once the captions, both
// grids and the empty text exist.
VoicesGrid::VoicesGrid(AppController& controller, VoiceSnippetPlayer& player, QWidget* parent)
    : QWidget(parent), controller_(controller), player_(player) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    pendingCaption_ =
        detail::paneNote(QStringLiteral("Waiting to be named — play each and type who it is"), TextStyle::caption,
                         ColorRole::secondary, false, this);
    pending_ = new CardGrid(this);
    rememberedCaption_ = detail::paneNote(QStringLiteral("Remembered"), TextStyle::caption, ColorRole::secondary,
                                           false, this);
    remembered_ = new CardGrid(this);
    empty_ = detail::paneNote(QStringLiteral("No voices remembered yet. After a call, voices Mirelo can name will "
                                             "appear above to confirm."),
                              TextStyle::caption, ColorRole::secondary, false, this);
    stack->addWidget(pendingCaption_);
    stack->addWidget(pending_);
    stack->addSpacing(4);
    stack->addWidget(rememberedCaption_);
    stack->addWidget(remembered_);
    stack->addWidget(empty_);
    rebuild();
}

void VoicesGrid::rebuild() {
    const auto& suggestions = controller_.voiceSuggestions();
    std::vector<CardGrid::Item> pending;
    // The suggestion is captured by copy, since a card may be built after this loop has ended. The
    // third function is left empty: a pending card is given no way to take new data.
    for (const SpeakerSuggestion& suggestion : suggestions)
        pending.push_back({QString::fromStdString(suggestion.id.string()),
                           [this, suggestion](QWidget* parent) {
                               return new PendingVoiceCard(controller_, player_, suggestion, parent);
                           },
                           {}});
    pending_->setItems(std::move(pending));
    pendingCaption_->setVisible(!suggestions.empty());
    pending_->setVisible(!suggestions.empty());

    const auto profiles = controller_.speakerStore().profiles();
    std::vector<CardGrid::Item> remembered;
    for (const SpeakerProfile& profile : profiles)
        remembered.push_back(
            {QString::fromStdString(profile.name),
             [this, profile](QWidget* parent) { return new EnrolledVoiceCard(controller_, player_, profile, parent); },
             [profile](QWidget* card) { static_cast<EnrolledVoiceCard*>(card)->setProfile(profile); }});
    remembered_->setItems(std::move(remembered));
    // The "Remembered" caption is never hidden; below it stands either the grid or the empty text.
    remembered_->setVisible(!profiles.empty());
    empty_->setVisible(profiles.empty());
}

// The cast holds because the pending items make nothing but PendingVoiceCard; a null card stays
// null.
PendingVoiceCard* VoicesGrid::pendingCard(const QString& id) const {
    return static_cast<PendingVoiceCard*>(pending_->card(id));
}

EnrolledVoiceCard* VoicesGrid::rememberedCard(const QString& name) const {
    return static_cast<EnrolledVoiceCard*>(remembered_->card(name));
}

}  // namespace mirelo
