#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"
#include "platform/notifications/UNUserNotificationCenter.h"
#include "platform/notifications/UNUserNotificationCenterDelegate.h"

namespace mirelo {

// The app's user notifications: the call-consent notification (its "Start recording" button
// starts the pending call's recording) and the dead-microphone notification. The controller
// installs `onStartRecording` and calls configure() once; the status-bar side installs
// `onOpen`; the recording supervisor posts; the settings window asks for permission and
// opens the desktop's notification settings.
//
// Only the "Start recording" button of a call-consent notification runs `onStartRecording`;
// a click on any Mirelo notification itself runs `onOpen` (the popover, which offers the
// explicit start); a dismissal runs nothing. Both callbacks run on the main thread, queued
// after the response that asked for them. Every call comes on the main thread.
class Notifier final : public QObject, public platform::notifications::UNUserNotificationCenterDelegate {
    Q_OBJECT

public:
    static constexpr std::string_view startAction = "MIRELO_START_RECORDING";
    static constexpr std::string_view category = "MIRELO_CALL";

    // The process's notifier, on the session bus's centre, made on first use.
    static Notifier& shared();

    explicit Notifier(platform::notifications::UNUserNotificationCenter& center, QObject* parent = nullptr);

    platform::notifications::UNUserNotificationCenter& center() const { return center_; }

    std::function<void()> onStartRecording;
    std::function<void()> onOpen;

    // Becomes the centre's delegate, registers the call category (its one button) and asks
    // for permission.
    void configure();
    // Logs "notifications: authorized" when a notification server answers, else
    // "notifications: not authorized".
    void requestAuthorization();
    void announceCall(const std::string& app);
    void alertDeadMic(const std::string& device, const std::optional<std::string>& switchedTo);

    platform::notifications::UNNotificationPresentationOptions willPresent(
        platform::notifications::UNUserNotificationCenter& center,
        const platform::notifications::UNNotificationRequest& request) override;
    void didReceive(platform::notifications::UNUserNotificationCenter& center,
                    const platform::notifications::UNNotificationResponse& response,
                    std::function<void()> completionHandler) override;

    // Opens the desktop's notification settings: `gnome-control-center notifications` when
    // that program is on PATH. False when there is no such program or it could not start.
    static bool openSystemSettings(const platform::foundation::Environment& env =
                                       platform::foundation::Environment::process());

private:
    void post(std::string identifierPrefix, std::string title, std::string body, std::string categoryIdentifier);

    platform::notifications::UNUserNotificationCenter& center_;
};

}  // namespace mirelo
