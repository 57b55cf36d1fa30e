#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <memory>
#include <optional>

#include "app/capture/AudioInputDevices.h"
#include "support/LogTail.h"
#include "platform/foundation/ChildProcess.h"
#include "support/PulseDaemon.h"
#include "support/TempDir.h"

namespace mirelo::testing {

// A private daemon per test, with the log lines the test produced.
class PulseFixture : public ::testing::Test {
protected:
    explicit PulseFixture(PulseDaemon::Options options = {}) : daemon_(options) {}

    std::optional<AudioInputDevice> device(const std::string& uid) const {
        const auto devices = AudioInputDevices::all();
        const auto it = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.uid == uid; });
        if (it == devices.end()) return std::nullopt;
        return *it;
    }

    // The stand-in meeting app (a process named zoom) with the given arguments.
    // Terminated at the end of the test at the latest; what it says on standard error is
    // shown there.
    std::shared_ptr<platform::foundation::ChildProcess> launchZoom(std::vector<std::string> arguments) {
        platform::foundation::ChildProcess::Launch launch;
        launch.executable = MIRELO_ZOOM_HELPER;
        launch.arguments = std::move(arguments);
        launch.environment = platform::foundation::Environment::process().all();
        auto child = platform::foundation::ChildProcess::launch(launch, [](platform::foundation::ChildProcess::Outcome outcome) {
            if (!outcome.standardError.empty()) std::fprintf(stderr, "%s", outcome.standardError.c_str());
        });
        children_.push_back(child);
        return child;
    }

    void TearDown() override {
        for (const auto& child : children_) child->terminate();
    }

    std::vector<std::shared_ptr<platform::foundation::ChildProcess>> children_;

    PulseDaemon daemon_;
    LogTail log_;
    TempDir dir_;
};

}  // namespace mirelo::testing
