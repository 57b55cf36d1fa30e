#pragma once

#include <QWidget>

#include <functional>

#include "core/sessions/SessionProfile.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mirelo {

class AppController;

// One session profile of the routing settings, as a disclosure group: its name and folder in
// the header; opened, its fields (name, folder, idle end, hard stop, end command) and its
// remove button. Every change is written into the profile at once. The group edits the
// profile at its place in the list (`index`), as long as the profile there has its id.
class SessionProfileGroup : public QWidget {
    Q_OBJECT

public:
    // The idle ends offered, in seconds, with their titles.
    static const std::vector<std::pair<double, QString>>& idleOptions();

    SessionProfileGroup(AppController& controller, std::function<std::optional<std::string>()> chooseFolder,
                        SessionProfile profile, std::size_t index, QWidget* parent = nullptr);

    // The profile as the list holds it now.
    void setProfile(SessionProfile profile, std::size_t index);
    const SessionProfile& profile() const { return profile_; }
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // Shown while the hard stop is set, not empty and not a time.
    bool warningShown() const;

    QLabel* nameLabel() const { return headerName_; }
    QLabel* destinationLabel() const { return headerDestination_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* destinationField() const { return destination_; }
    QPushButton* chooseButton() const { return choose_; }
    QComboBox* idlePicker() const { return idle_; }
    QLineEdit* hardStopField() const { return hardStop_; }
    QLabel* warning() const { return warning_; }
    QLineEdit* endCommandField() const { return endCommand_; }
    QPushButton* removeButton() const { return remove_; }

private:
    void edit(const std::function<void(SessionProfile&)>& change);
    void refresh();
    void refreshLabels();

    AppController& controller_;
    std::function<std::optional<std::string>()> chooseFolder_;
    SessionProfile profile_;
    std::size_t index_;
    bool expanded_ = false;
    QToolButton* disclosure_;
    QLabel* headerName_;
    QLabel* headerDestination_;
    QWidget* content_;
    QLineEdit* name_;
    QLineEdit* destination_;
    QPushButton* choose_;
    QComboBox* idle_;
    QLineEdit* hardStop_;
    QLabel* warning_;
    QLineEdit* endCommand_;
    QPushButton* remove_;
};

}  // namespace mirelo
