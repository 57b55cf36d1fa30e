#pragma once

#include <QWidget>

#include <map>

#include "core/speakers/MeetingAttribution.h"

class QLabel;
class QToolButton;

namespace mirelo {

class AppController;
class SpeakerReviewRow;
class VoiceSnippetPlayer;

// One reviewed meeting: its title ("Recording" without one), its date and how many voices
// there are to review, and, opened, one row per voice other than the user's own. Closed at
// first; the open state lasts while the row does.
class MeetingRow : public QWidget {
    Q_OBJECT

public:
    MeetingRow(AppController& controller, VoiceSnippetPlayer& player, MeetingAttribution meeting,
               QWidget* parent = nullptr);

    // The meeting as the store holds it now; opened state and each voice row's state stay.
    void setMeeting(MeetingAttribution meeting);
    const MeetingAttribution& meeting() const { return meeting_; }
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);

    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    // The voice rows by position in the meeting (the user's own voice has none).
    const std::map<std::size_t, SpeakerReviewRow*>& speakerRows() const { return rows_; }

private:
    void refresh();

    AppController& controller_;
    VoiceSnippetPlayer& player_;
    MeetingAttribution meeting_;
    bool expanded_ = false;
    QToolButton* disclosure_;
    QLabel* title_;
    QLabel* detail_;
    QWidget* content_;
    std::map<std::size_t, SpeakerReviewRow*> rows_;
};

}  // namespace mirelo
