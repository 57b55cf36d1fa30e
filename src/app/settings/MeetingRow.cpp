/*
 * Shows a meeting as a header that opens onto rows for its voices. A new meeting and a change of
 * the open state both store their value and call refresh(), which redraws the header and, when
 * open, matches the voice rows to the speakers by position. Voice rows are made at the first
 * opening and are hidden, not destroyed, on closing.
 */
#include "app/settings/MeetingRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/settings/SpeakerReviewRow.h"
#include "app/settings/detail/PaneText.h"
#include "app/support/ViewStyle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

using platform::foundation::DateFormatter;

MeetingRow::MeetingRow(AppController& controller, VoiceSnippetPlayer& player, MeetingAttribution meeting,
                       QWidget* parent)
    : QWidget(parent), controller_(controller), player_(player), meeting_(std::move(meeting)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    disclosure_ = detail::disclosureButton(this);
    header->addWidget(disclosure_, 0, Qt::AlignTop);
    auto* label = new QVBoxLayout;
    label->setSpacing(1);
    title_ = new QLabel(this);
    ViewStyle::apply(*title_, TextStyle::body);
    detail_ = new QLabel(this);
    ViewStyle::apply(*detail_, TextStyle::caption2, ColorRole::secondary);
    label->addWidget(title_);
    label->addWidget(detail_);
    header->addLayout(label, 1);
    stack->addLayout(header);
    content_ = new QWidget(this);
    auto* rows = new QVBoxLayout(content_);
    rows->setContentsMargins(24, 0, 0, 0);
    stack->addWidget(content_);
    connect(disclosure_, &QToolButton::toggled, this, &MeetingRow::setExpanded);
    refresh();
}

void MeetingRow::setMeeting(MeetingAttribution meeting) {
    meeting_ = std::move(meeting);
    refresh();
}

void MeetingRow::setExpanded(bool expanded) {
    expanded_ = expanded;
    refresh();
}

void MeetingRow::refresh() {
    title_->setText(QString::fromStdString(meeting_.meetingName.value_or("Recording")));
    // Keys are positions in meeting_.speakers, counting the user's own voice, so skipping that
    // voice does not renumber the others: with it at 0 and two more speakers, the keys are 1 and 2
    // and the count is 2. The pointers lead into meeting_ and must not outlive this call.
    std::map<std::size_t, const MeetingSpeaker*> reviewable;
    for (std::size_t i = 0; i < meeting_.speakers.size(); ++i)
        if (!meeting_.speakers[i].isSelf) reviewable.emplace(i, &meeting_.speakers[i]);
    const auto count = reviewable.size();
    detail_->setText(QString::fromStdString(DateFormatter::format(meeting_.meetingDate, DateFormatter::Style::mediumStyle,
                                                                  DateFormatter::Style::shortStyle)) +
                     QStringLiteral(" · ") +
                     QString::fromStdString(
                         platform::foundation::countText(static_cast<std::int64_t>(count), "speaker", "speakers")) +
                     QStringLiteral(" to review"));
    detail::showDisclosed(*disclosure_, expanded_);
    content_->setVisible(expanded_);
    // A closed row stops after its header. Voice rows from an earlier opening may be out of date
    // until then, but opening runs refresh() again and brings them up to date.
    if (!expanded_) return;

    for (auto it = rows_.begin(); it != rows_.end();) {
        if (reviewable.count(it->first)) {
            ++it;
            continue;
        }
        // The voice at this position is gone or is now marked as the user's own. The row is
        // deleted later, in case one of its own events is still running.
        it->second->deleteLater();
        it = rows_.erase(it);
    }
    auto* layout = static_cast<QVBoxLayout*>(content_->layout());
    // The map runs in ascending position, so the layout slots follow meeting order without gaps:
    // positions 1 and 3 take slots 0 and 1.
    int index = 0;
    for (const auto& [position, speaker] : reviewable) {
        auto found = rows_.find(position);
        if (found == rows_.end()) {
            auto* row = new SpeakerReviewRow(controller_, player_, meeting_.recordingID, position, *speaker, content_);
            found = rows_.emplace(position, row).first;
        } else {
            found->second->setSpeaker(*speaker);
        }
        layout->insertWidget(index++, found->second);
    }
}

}  // namespace mirelo
