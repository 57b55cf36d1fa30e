#pragma once

#include <QWidget>

#include <map>
#include <string>

class QLabel;

namespace mirelo {

class AppController;
class MeetingRow;
class VoiceSnippetPlayer;

// The 15 most recently recorded meetings that have an attribution, newest first, each a row
// that opens onto its voices for hearing and correcting; a note while there are none.
class MeetingReview : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t shownMeetings = 15;

    MeetingReview(AppController& controller, VoiceSnippetPlayer& player, QWidget* parent = nullptr);

    // Reads the attribution store again.
    void rebuild();

    QLabel* emptyText() const { return empty_; }
    // The rows in the order shown.
    std::vector<MeetingRow*> rows() const;

private:
    AppController& controller_;
    VoiceSnippetPlayer& player_;
    QLabel* empty_;
    std::map<std::string, MeetingRow*> rows_;
    std::vector<std::string> order_;
};

}  // namespace mirelo
