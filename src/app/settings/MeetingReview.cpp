/*
 * Keeps a list of meeting rows in step with the attribution store. rebuild() matches rows to
 * meetings by recording ID: rows without a meeting go, known ones get the new data and the rest
 * are created, so a surviving row keeps its open state.
 */
#include "app/settings/MeetingReview.h"

#include <QLabel>
#include <QVBoxLayout>

#include <set>

#include "app/controller/AppController.h"
#include "app/settings/MeetingRow.h"
#include "app/settings/detail/PaneText.h"
#include "core/speakers/AttributionStore.h"

namespace mirelo {

MeetingReview::MeetingReview(AppController& controller, VoiceSnippetPlayer& player, QWidget* parent)
    : QWidget(parent), controller_(controller), player_(player) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    empty_ = detail::paneNote(QStringLiteral("Attributed meetings show up here after they process, so you can hear "
                                             "each speaker and fix any that were matched to the wrong person."),
                              TextStyle::caption, ColorRole::secondary, false, this);
    stack->addWidget(empty_);
    rebuild();
}

void MeetingReview::rebuild() {
    auto meetings = controller_.attributionStore().all();
    // Shortening keeps the front, so the store's order decides what stays: of 20 meetings the last
    // 5 are dropped.
    if (meetings.size() > shownMeetings) meetings.resize(shownMeetings);
    std::set<std::string> kept;
    for (const MeetingAttribution& meeting : meetings) kept.insert(meeting.recordingID);
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (kept.count(it->first)) {
            ++it;
            continue;
        }
        it->second->deleteLater();
        it = rows_.erase(it);
    }
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    order_.clear();
    // Position 0 belongs to the empty note.
    int index = 1;
    for (MeetingAttribution& meeting : meetings) {
        auto found = rows_.find(meeting.recordingID);
        order_.push_back(meeting.recordingID);
        if (found == rows_.end()) {
            // The key is copied first, because moving the meeting into the new row may empty its
            // recordingID.
            const std::string id = meeting.recordingID;
            found = rows_.emplace(id, new MeetingRow(controller_, player_, std::move(meeting), this)).first;
        } else {
            found->second->setMeeting(std::move(meeting));
        }
        layout->insertWidget(index++, found->second);
    }
    // The meetings have been moved from, but the vector keeps its length, so empty() still answers
    // correctly.
    empty_->setVisible(meetings.empty());
}

std::vector<MeetingRow*> MeetingReview::rows() const {
    std::vector<MeetingRow*> shown;
    for (const std::string& id : order_) shown.push_back(rows_.at(id));
    return shown;
}

}  // namespace mirelo
