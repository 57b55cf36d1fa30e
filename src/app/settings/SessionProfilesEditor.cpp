#include "app/settings/SessionProfilesEditor.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

#include "app/controller/AppController.h"
#include "app/settings/SessionProfileGroup.h"
#include "app/settings/SettingsBindings.h"
#include "app/settings/SettingsView.h"
#include "app/settings/detail/PaneText.h"

namespace mirelo {

SessionProfilesEditor::SessionProfilesEditor(AppController& controller, FolderChooser chooseFolder, QWidget* parent)
    : QWidget(parent), controller_(controller), chooseFolder_(std::move(chooseFolder)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    add_ = new QPushButton(QStringLiteral("Add a session…"), this);
    stack->addWidget(add_, 0, Qt::AlignLeft);
    stack->addWidget(detail::paneNote(
        QStringLiteral("A session groups an evening's recordings under one name — a game night, a workshop, a day of "
                       "interviews — and runs its action once at the end rather than after every recording. Start "
                       "and end one from the command line (mirelo start-session ID, mirelo end-session) and bind "
                       "those to desktop shortcuts or a timer, so a weekly game can record itself."),
        TextStyle::caption, ColorRole::secondary, false, this));
    connect(add_, &QPushButton::clicked, this, &SessionProfilesEditor::add);
    refresh();
}

void SessionProfilesEditor::add() {
    const auto binding = SettingsBindings::routing(controller_, &RoutingConfig::sessions);
    auto sessions = binding.get();
    SessionProfile profile;
    profile.id = SettingsView::freshSessionID(sessions);
    profile.name = "New session";
    profile.idleTimeout = 3600;
    sessions.push_back(std::move(profile));
    binding.set(std::move(sessions));
}

void SessionProfilesEditor::refresh() {
    const auto& sessions = controller_.routing().sessions;
    std::map<std::string, int> seen;
    std::set<std::pair<std::string, int>> kept;
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    order_.clear();
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const std::pair<std::string, int> key{sessions[i].id, seen[sessions[i].id]++};
        kept.insert(key);
        auto found = groups_.find(key);
        if (found == groups_.end())
            found = groups_.emplace(key, new SessionProfileGroup(controller_, chooseFolder_, sessions[i], i, this)).first;
        else
            found->second->setProfile(sessions[i], i);
        layout->insertWidget(static_cast<int>(i), found->second);
        order_.push_back(found->second);
    }
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (kept.count(it->first)) {
            ++it;
            continue;
        }
        it->second->hide();
        it->second->deleteLater();
        it = groups_.erase(it);
    }
}

std::vector<SessionProfileGroup*> SessionProfilesEditor::groups() const { return order_; }

}  // namespace mirelo
