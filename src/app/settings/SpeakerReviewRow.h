#pragma once

#include <QWidget>

#include <cstddef>
#include <string>

#include "core/speakers/MeetingSpeaker.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace mirelo {

class AppController;
class PlayButton;
class VoiceSnippetPlayer;

// One voice of a reviewed meeting: its clip and a menu that gives it to another remembered
// person, a new name, or (for a named voice) declares it unknown. The voice is addressed by
// its position in the meeting and the label shown, so a correction never reaches another
// speaker when the meeting changed meanwhile.
class SpeakerReviewRow : public QWidget {
    Q_OBJECT

public:
    SpeakerReviewRow(AppController& controller, VoiceSnippetPlayer& player, std::string recordingID,
                     std::size_t position, MeetingSpeaker speaker, QWidget* parent = nullptr);

    const MeetingSpeaker& speaker() const { return speaker_; }
    // The speaker as the meeting holds it now; the editor's state stays.
    void setSpeaker(MeetingSpeaker speaker);
    // The remembered names other than the user's own and the current label, in code-point
    // order.
    std::vector<std::string> candidates() const;
    bool addingNew() const { return addingNew_; }

    QToolButton* menuButton() const { return menuButton_; }
    // The correction menu as it opens now.
    QMenu* menu() const;
    QLineEdit* newNameField() const { return newName_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    PlayButton* playButton() const { return play_; }

private:
    void fillMenu();
    void setAddingNew(bool on);
    void commitNew();
    void refresh();

    AppController& controller_;
    std::string recordingID_;
    std::size_t position_;
    MeetingSpeaker speaker_;
    bool addingNew_ = false;
    PlayButton* play_;
    QToolButton* menuButton_;
    QWidget* editor_;
    QLineEdit* newName_;
    QPushButton* save_;
    QPushButton* cancel_;
};

}  // namespace mirelo
