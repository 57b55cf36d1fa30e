#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/controller/pulse/ControllerPulseFixture.h"
#include "app/menubar/DeadAirPanel.h"
#include "app/support/Notifier.h"
#include "platform/foundation/Date.h"
#include "support/qt/NotificationTestBench.h"

namespace mirelo::testing {

// A controller whose level timer the test ticks by hand against a clock of its own (also the
// system-audio capturer's), with its prompts in a panel whose second lasts 20 ms and its
// notifications on the test's server.
class SupervisedController : public ControllerOnPulse {
protected:
    static constexpr std::chrono::milliseconds promptSecond{20};

    SupervisedController() { bench_.startServer(); }

    void TearDown() override {
        prompts_.dismiss();
        ControllerOnPulse::TearDown();
    }

    platform::foundation::Date now() const { return platform::foundation::Date::fromReferenceSeconds(clock_.load()); }

    AppController::Options supervisedOptions() {
        auto options = testOptions(dir_.path(), lines_);
        options.clock = [this] { return now(); };
        options.levelTimerInterval = std::chrono::hours(1);  // ticked by the test
        options.notifier = &notifier_;
        options.prompts = &prompts_;
        options.restartDelay = std::chrono::milliseconds(30);
        // No live note: these tests stand in for the live wiring themselves.
        options.liveTranscriberServices = [](bool) { return LiveTrackTranscriber::Services{}; };
        options.makeSystemCapturer = [this] {
            SystemAudioCapturer::Options capturer;
            capturer.now = [this] { return now(); };
            return std::make_shared<SystemAudioCapturer>(capturer);
        };
        return options;
    }

    // `seconds` of the clock, one level tick per 0.07 s.
    void elapse(double seconds) {
        const long ticks = std::lround(seconds / 0.07);
        for (long i = 0; i < ticks && controller_->recorder(); ++i) {
            clock_.store(clock_.load() + 0.07);
            controller_->levelTick();
        }
    }

    // The prompt showing now.
    QString promptTitle() const { return label("title"); }
    QString promptBody() const { return label("body"); }
    std::optional<QString> button(const char* name) const {
        auto* panel = prompts_.panel();
        auto* button = panel ? panel->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
        if (!button) return std::nullopt;
        return button->text();
    }
    void click(const char* name) {
        auto* button = prompts_.panel()->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // Call right before the ticks that show a prompt: a slow tick after the one that showed it
    // then never makes the prompt seem to have closed early.
    void startPromptClock() { shownAt_.start(); }
    // How long, in prompt seconds, the prompt showing now stayed up by itself since
    // startPromptClock(); none when it is still up after `patience` of them.
    std::optional<double> secondsUntilClosed(double patience = 30) {
        if (!shownAt_.isValid()) shownAt_.start();
        const bool closed = waitFor([&] { return prompts_.panel() == nullptr; },
                                    std::chrono::milliseconds(static_cast<long>(patience * promptSecond.count())));
        if (!closed) return std::nullopt;
        return static_cast<double>(shownAt_.elapsed()) / static_cast<double>(promptSecond.count());
    }

    // The notifications shown so far, as "summary: body".
    std::vector<std::string> notifications() {
        std::vector<std::string> shown;
        for (const auto& call : bench_.server().calls())
            shown.push_back(call["summary"].get<std::string>() + ": " + call["body"].get<std::string>());
        return shown;
    }

    NotificationTestBench bench_;
    Notifier notifier_{bench_.center()};
    DeadAirPanel prompts_{promptSecond};
    std::atomic<double> clock_{platform::foundation::Date::now().secondsSinceReferenceDate()};

private:
    QElapsedTimer shownAt_;
    QString label(const char* name) const {
        auto* panel = prompts_.panel();
        auto* found = panel ? panel->findChild<QLabel*>(QLatin1String(name)) : nullptr;
        return found ? found->text() : QString();
    }
};

}  // namespace mirelo::testing
