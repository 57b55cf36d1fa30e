#pragma once

#include <QCoreApplication>
#include <QMenu>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/ControllerTestSupport.h"
#include "app/settings/SettingsView.h"
#include "app/settings/VoiceSnippetPlayer.h"
#include "core/config/ConfigStore.h"
#include "core/speakers/AttributionStore.h"
#include "core/speakers/SpeakerProfileStore.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo::testing {

// A real controller whose stores live in a temporary support folder (the data folder the app
// would use, so the voice file's path is the one the panes show), notes under `notes/`, with
// remembering voices as asked; a settings view over it, and a clip player of the test's own.
class VoicesTestBed : public ::testing::Test {
protected:
    explicit VoicesTestBed(bool rememberVoices = true) {
        AppConfig config = testConfig(dir_ / "notes", dir_ / "ctx.json");
        config.rememberVoices = rememberVoices;
        writeConfig(dir_ / "config.json", config);
        std::filesystem::create_directories(dir_ / "notes");
        auto options = testOptions(dir_.path(), log_);
        options.supportDir = dir_ / "data" / "Mirelo";
        controller_ = std::make_unique<AppController>(std::move(options));
        settings_ = std::make_unique<SettingsView>(*controller_);
    }

    AppController& controller() { return *controller_; }
    SpeakerProfileStore& speakers() { return controller_->speakerStore(); }
    AttributionStore& attributions() { return controller_->attributionStore(); }
    // The settings as saved in config.json.
    AppConfig savedConfig() { return ConfigStore(dir_ / "config.json").load(); }
    // The controller's change announcements turned into redraws.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // The titles of a menu's entries as it shows them: sections in brackets, dividers as "-".
    static std::vector<std::string> titles(const QMenu& menu) {
        std::vector<std::string> out;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator() && action->text().isEmpty())
                out.push_back("-");
            else if (action->isSeparator())
                out.push_back("[" + action->text().toStdString() + "]");
            else
                out.push_back(action->text().toStdString());
        }
        return out;
    }
    static QAction* entry(const QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions())
            if (action->text() == title && !action->isSeparator()) return action;
        return nullptr;
    }

    TempDir dir_;
    ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").string()};
    LogLines log_;
    std::unique_ptr<AppController> controller_;
    std::unique_ptr<SettingsView> settings_;
    VoiceSnippetPlayer player_{[](std::function<void()> work) { work(); }, {}};
};

}  // namespace mirelo::testing
