#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

class QPushButton;

namespace mirelo {

class AppController;
class SessionProfileGroup;

// The session profiles of the routing settings: one closed group per profile, in list order,
// "Add a session…" (a profile with a fresh id at the end) and a note on what sessions are for.
class SessionProfilesEditor : public QWidget {
    Q_OBJECT

public:
    using FolderChooser = std::function<std::optional<std::string>()>;

    SessionProfilesEditor(AppController& controller, FolderChooser chooseFolder, QWidget* parent = nullptr);

    // Reads the profiles again.
    void refresh();

    std::vector<SessionProfileGroup*> groups() const;
    QPushButton* addButton() const { return add_; }

private:
    void add();

    AppController& controller_;
    FolderChooser chooseFolder_;
    // By id and, for an id written twice by hand, its occurrence.
    std::map<std::pair<std::string, int>, SessionProfileGroup*> groups_;
    std::vector<SessionProfileGroup*> order_;
    QPushButton* add_;
};

}  // namespace mirelo
