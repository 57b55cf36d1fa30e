#pragma once

#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/menubar/popover/MenuBarView.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo::testing {

// A popover on a real controller with a support folder, settings file, notes folder and XDG
// folders of the test's own (so the login item and the log stay inside it). The login offer
// counts as answered unless a test says otherwise.
class PopoverTest : public ::testing::Test {
protected:
    PopoverTest()
        : configHome_("XDG_CONFIG_HOME", (dir_ / "xdg-config").string()),
          stateHome_("XDG_STATE_HOME", (dir_ / "xdg-state").string()),
          config_(testConfig(dir_ / "notes", dir_ / "context.json")) {
        config_.promptedLaunchAtLogin = true;
        std::filesystem::create_directories(dir_ / "notes");
    }

    ~PopoverTest() override {
        view_.reset();
        controller_.reset();
    }

    MenuBarView& make() { return make(testOptions(dir_.path(), lines_)); }
    MenuBarView& make(AppController::Options options) {
        writeConfig(dir_ / "config.json", config_);
        controller_ = std::make_unique<AppController>(std::move(options));
        view_ = std::make_unique<MenuBarView>(*controller_, [this] { ++quits_; });
        return *view_;
    }

    AppController& controller() { return *controller_; }
    MenuBarView& view() { return *view_; }

    // The redraw that the controller's changes asked for, done now.
    void settle() { view_->flush(); }

    // The object names of the popover's children that show, top to bottom.
    std::vector<std::string> sections() {
        settle();
        std::vector<std::string> names;
        QLayout* stack = view_->layout();
        for (int i = 0; i < stack->count(); ++i)
            if (QWidget* child = stack->itemAt(i)->widget(); child && child->isVisibleTo(view_.get()))
                names.push_back(child->objectName().toStdString());
        return names;
    }

    template <class W>
    W& child(const char* name) {
        W* found = view_->findChild<W*>(QString::fromLatin1(name));
        if (!found) throw std::runtime_error(std::string("no child ") + name);
        return *found;
    }
    bool shows(const char* name) {
        settle();
        QWidget* found = view_->findChild<QWidget*>(QString::fromLatin1(name));
        return found && found->isVisibleTo(view_.get());
    }
    void click(const char* name) { child<QPushButton>(name).click(); }

    void changeConfig(const std::function<void(AppConfig&)>& change) {
        AppConfig config = controller_->config();
        change(config);
        controller_->setConfig(std::move(config));
    }

    TempDir dir_;
    ScopedEnv configHome_;
    ScopedEnv stateHome_;
    AppConfig config_;
    LogLines lines_;
    std::unique_ptr<AppController> controller_;
    std::unique_ptr<MenuBarView> view_;
    int quits_ = 0;
};

}  // namespace mirelo::testing
