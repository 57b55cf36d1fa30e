#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications/UNAuthorizationOptions.h"
#include "platform/notifications/UNAuthorizationStatus.h"
#include "platform/notifications/UNNotificationCategory.h"
#include "platform/notifications/UNNotificationRequest.h"

namespace platform::notifications {

class UNUserNotificationCenterDelegate;

// The application's notifications, shown by the desktop's notification server
// (org.freedesktop.Notifications on a D-Bus connection, normally the session bus).
//
// A request becomes one Notify call (app name "Mirelo", replaces id 0, so every request is a
// notification of its own): the title is the summary, the body the body, the actions are
// "default" (a click on the notification itself) followed by the buttons of its category.
// The server's id for it is kept with the request's identifier and category until the
// server reports the notification answered or closed. ActionInvoked for a known id becomes
// the delegate's response (a click on the notification itself comes as
// UNNotificationDefaultActionIdentifier); NotificationClosed because the user dismissed it
// comes as UNNotificationDismissActionIdentifier. Signals for ids this centre did not post,
// or for actions the notification does not carry, are ignored.
//
// Permission means a notification server answers: there is nothing to grant on Linux.
// Without a server (or a bus) nothing shows and nothing is reported.
//
// Lives on the main thread; every call and every delegate call happens there.
class UNUserNotificationCenter : public QObject {
    Q_OBJECT

public:
    using AuthorizationCompletion = std::function<void(bool granted, std::optional<std::string> error)>;

    explicit UNUserNotificationCenter(QDBusConnection connection, QObject* parent = nullptr);
    ~UNUserNotificationCenter() override;

    // The centre on the session bus, made on first use and kept for the process.
    static UNUserNotificationCenter& current();

    // Not owned; must outlive the centre or be replaced (nullptr: none).
    void setDelegate(UNUserNotificationCenterDelegate* delegate) { delegate_ = delegate; }
    UNUserNotificationCenterDelegate* delegate() const { return delegate_; }

    // Replaces every category registered before.
    void setNotificationCategories(std::vector<UNNotificationCategory> categories);
    const std::vector<UNNotificationCategory>& notificationCategories() const { return categories_; }

    // Asks whether a notification server answers; `completion` runs on the main thread once
    // the answer (or the time-out) is in.
    void requestAuthorization(UNAuthorizationOptions options, AuthorizationCompletion completion);

    // The current permission: authorized while a notification server answers, denied when
    // none does (nothing is ever undecided here); `completion` runs on the main thread.
    void getNotificationSettings(std::function<void(UNAuthorizationStatus)> completion);

    // Shows the notification; failures are not reported.
    void add(const UNNotificationRequest& request);

    // The identifiers of requests the server has shown and not yet closed, in posting order.
    std::vector<std::string> deliveredNotificationIdentifiers() const;

    // How long a call to the server may take (25 s by default).
    void setCallTimeout(std::chrono::milliseconds timeout) { callTimeout_ = timeout; }

private slots:
    void actionInvoked(uint id, const QString& actionKey);
    void notificationClosed(uint id, uint reason);

private:
    struct Delivered {
        std::uint64_t order = 0;
        std::string identifier;
        std::string categoryIdentifier;
        std::vector<std::string> actionKeys;
    };

    const UNNotificationCategory* category(const std::string& identifier) const;
    void respond(const Delivered& delivered, std::string actionIdentifier);

    QDBusConnection connection_;
    UNUserNotificationCenterDelegate* delegate_ = nullptr;
    std::vector<UNNotificationCategory> categories_;
    std::map<uint, Delivered> delivered_;
    std::uint64_t posted_ = 0;
    std::chrono::milliseconds callTimeout_{25000};
};

}  // namespace platform::notifications
