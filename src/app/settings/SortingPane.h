#pragma once

#include <QWidget>

#include <string>

#include "app/settings/FolderChooser.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace mirelo {

class AppController;
class SessionProfilesEditor;
class SettingsView;

// The Sorting pane: where notes are filed (the knowledge root, the vault that gets a copy, the
// folder companion devices sync into), how a note's folder is chosen (mode, fallback folder,
// match confidence, the sorting script), re-sorting, the session profiles, and which chat
// model writes the summaries. Every control writes one field of the settings or the routing
// record at each change; the pane follows the controller at each change it announces. Each
// time it is shown it looks up the note vaults again.
class SortingPane : public QWidget {
    Q_OBJECT

public:
    SortingPane(AppController& controller, SettingsView& settings, QWidget* parent = nullptr);
    // With the folder panel given (tests answer it directly).
    SortingPane(AppController& controller, SettingsView& settings, FolderChooser::Panel panel,
                QWidget* parent = nullptr);

    // A chosen folder as it is stored: the home folder as "~", a folder inside it as "~/…",
    // any other path unchanged.
    static std::string storedFolder(const std::string& path, const std::string& home);

    // Reads the settings, the routing settings and the known vaults again.
    void refresh();
    // Looks up the note vaults (each time the pane is shown).
    void findKnownVaults();

    QLineEdit* knowledgeRootField() const { return root_; }
    QPushButton* chooseRootButton() const { return chooseRoot_; }
    QLineEdit* vaultField() const { return vault_; }
    QPushButton* chooseVaultButton() const { return chooseVault_; }
    QPushButton* clearVaultButton() const { return clearVault_; }
    // The known-vault buttons shown now.
    std::vector<QPushButton*> vaultButtons() const;
    QLineEdit* inboxField() const { return inbox_; }
    QPushButton* chooseInboxButton() const { return chooseInbox_; }
    QPushButton* clearInboxButton() const { return clearInbox_; }
    QPushButton* iCloudButton() const { return iCloud_; }
    QComboBox* modePicker() const { return mode_; }
    QLineEdit* fallbackField() const { return fallback_; }
    QSlider* thresholdSlider() const { return threshold_; }
    QLabel* thresholdLabel() const { return thresholdValue_; }
    QWidget* automaticRows() const { return automaticRows_; }
    QLineEdit* scriptExecutableField() const { return scriptExecutable_; }
    QLineEdit* scriptArgumentsField() const { return scriptArguments_; }
    QWidget* scriptRows() const { return scriptRows_; }
    QPushButton* revealButton() const { return reveal_; }
    QPushButton* resortButton() const { return resort_; }
    SessionProfilesEditor* sessionsEditor() const { return sessions_; }
    QComboBox* enginePicker() const { return engine_; }
    QLabel* activeLabel() const { return active_; }
    QWidget* ollamaRows() const { return ollamaRows_; }
    QLineEdit* ollamaURLField() const { return ollamaURL_; }
    QLineEdit* ollamaModelField() const { return ollamaModel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void storeRoot(const std::string& path);
    void storeVault(const std::string& path);
    void storeInbox(const std::optional<std::string>& path);

    AppController& controller_;
    SettingsView& settings_;
    FolderChooser::Panel panel_;
    QLineEdit* root_ = nullptr;
    QPushButton* chooseRoot_ = nullptr;
    QLineEdit* vault_ = nullptr;
    QPushButton* chooseVault_ = nullptr;
    QPushButton* clearVault_ = nullptr;
    QWidget* vaultButtonsHost_ = nullptr;
    std::vector<QPushButton*> vaultButtons_;
    QLineEdit* inbox_ = nullptr;
    QPushButton* chooseInbox_ = nullptr;
    QPushButton* clearInbox_ = nullptr;
    QPushButton* iCloud_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLineEdit* fallback_ = nullptr;
    QWidget* automaticRows_ = nullptr;
    QSlider* threshold_ = nullptr;
    QLabel* thresholdValue_ = nullptr;
    QWidget* scriptRows_ = nullptr;
    QLineEdit* scriptExecutable_ = nullptr;
    QLineEdit* scriptArguments_ = nullptr;
    QPushButton* reveal_ = nullptr;
    QPushButton* resort_ = nullptr;
    SessionProfilesEditor* sessions_ = nullptr;
    QComboBox* engine_ = nullptr;
    QLabel* active_ = nullptr;
    QWidget* ollamaRows_ = nullptr;
    QLineEdit* ollamaURL_ = nullptr;
    QLineEdit* ollamaModel_ = nullptr;
};

}  // namespace mirelo
