#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <string>

#include "app/controller/StartupFixture.h"
#include "app/settings/SettingsView.h"

namespace mirelo::testing {

// A launched controller and, on demand, a settings window over it; the helpers find the
// window's controls by object name or by the text they show.
class SettingsFixture : public LaunchFixture {
protected:
    void TearDown() override {
        view_.reset();
        LaunchFixture::TearDown();
    }

    SettingsView& openSettings(std::optional<int> forcedTab = std::nullopt, bool drawn = false) {
        if (!controller_) launch();
        view_ = std::make_unique<SettingsView>(*controller_, forcedTab, drawn);
        return *view_;
    }

    // Lets queued redraws and timers run.
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    static T* named(QWidget& root, const QString& name) {
        return root.findChild<T*>(name);
    }
    // The first button or label under `root` showing exactly `text`.
    template <class T = QAbstractButton>
    static T* showing(QWidget& root, const QString& text) {
        for (T* widget : root.findChildren<T*>())
            if (widget->text() == text) return widget;
        return nullptr;
    }
    static bool hasLabel(QWidget& root, const QString& text) { return showing<QLabel>(root, text) != nullptr; }

    std::unique_ptr<SettingsView> view_;
};

}  // namespace mirelo::testing
