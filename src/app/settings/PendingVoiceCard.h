#pragma once

#include <QFrame>

#include "core/speakers/SpeakerSuggestion.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace mirelo {

class AffiliationPicker;
class AppController;
class PlayButton;
class VoiceSnippetPlayer;

// A voice waiting to be named: its clip, who it is (a remembered name, or a new one typed in),
// the organisation, and "Confirm" (a proposed name) or "Save", or "Ignore". The name and the
// organisation are filled from the suggestion once and then belong to the card.
class PendingVoiceCard : public QFrame {
    Q_OBJECT

public:
    PendingVoiceCard(AppController& controller, VoiceSnippetPlayer& player, SpeakerSuggestion suggestion,
                     QWidget* parent = nullptr);

    const SpeakerSuggestion& suggestion() const { return suggestion_; }
    const QString& name() const { return name_; }
    bool addingNew() const { return addingNew_; }
    // The remembered names without the user's own, in code-point order.
    std::vector<std::string> knownNames() const;
    QString subtitle() const;

    QToolButton* nameButton() const { return nameButton_; }
    // The name menu as it opens now.
    QMenu* nameMenu() const;
    QLineEdit* newNameField() const { return newName_; }
    QPushButton* setButton() const { return set_; }
    QPushButton* cancelButton() const { return cancel_; }
    AffiliationPicker* affiliationPicker() const { return affiliation_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* ignoreButton() const { return ignore_; }
    PlayButton* playButton() const { return play_; }

private:
    void fillNameMenu();
    void setName(const QString& name);
    void setAddingNew(bool on);
    void commitNew();
    void refresh();

    AppController& controller_;
    SpeakerSuggestion suggestion_;
    QString name_;
    bool addingNew_ = false;
    PlayButton* play_;
    QToolButton* nameButton_;
    QWidget* editor_;
    QLineEdit* newName_;
    QPushButton* set_;
    QPushButton* cancel_;
    AffiliationPicker* affiliation_;
    QLabel* subtitle_;
    QPushButton* confirm_;
    QPushButton* ignore_;
};

}  // namespace mirelo
