#pragma once

#include <QFrame>

#include "core/speakers/SpeakerProfile.h"

class QLabel;
class QToolButton;

namespace mirelo {

class AffiliationPicker;
class AppController;
class PlayButton;
class VoiceSnippetPlayer;

// A remembered voice: its clip, its name (" (you)" for the user's own), how many meetings it
// was heard in, its organisation (saved at each change) and, except for the user's own voice,
// a button that forgets it at once.
class EnrolledVoiceCard : public QFrame {
    Q_OBJECT

public:
    EnrolledVoiceCard(AppController& controller, VoiceSnippetPlayer& player, SpeakerProfile profile,
                      QWidget* parent = nullptr);

    const SpeakerProfile& profile() const { return profile_; }
    // The profile as the store holds it now; the organisation shown stays the card's.
    void setProfile(SpeakerProfile profile);
    // "1 meeting", "0 meetings", "3 meetings".
    static QString meetingCount(int meetings);

    QLabel* nameLabel() const { return name_; }
    QLabel* countLabel() const { return count_; }
    QToolButton* forgetButton() const { return forget_; }
    AffiliationPicker* affiliationPicker() const { return affiliation_; }
    PlayButton* playButton() const { return play_; }

private:
    AppController& controller_;
    SpeakerProfile profile_;
    PlayButton* play_;
    QLabel* name_;
    QLabel* count_;
    QToolButton* forget_ = nullptr;
    AffiliationPicker* affiliation_;
};

}  // namespace mirelo
