#include "app/support/Notifier.h"

#include <QPointer>
#include <QTimer>

#include "engine/support/Log.h"
#include "platform/foundation/ChildProcessError.h"
#include "platform/foundation/DetachedProcess.h"
#include "platform/foundation/SearchPath.h"
#include "platform/foundation/Uuid.h"
#include "platform/notifications/UNNotificationResponse.h"

namespace mirelo {

namespace un = platform::notifications;

Notifier& Notifier::shared() {
    static auto* notifier = new Notifier(un::UNUserNotificationCenter::current());
    return *notifier;
}

Notifier::Notifier(un::UNUserNotificationCenter& center, QObject* parent) : QObject(parent), center_(center) {}

void Notifier::configure() {
    center_.setDelegate(this);
    un::UNNotificationAction start{std::string(startAction), "Start recording",
                                   un::UNNotificationAction::Options::foreground};
    center_.setNotificationCategories({un::UNNotificationCategory{std::string(category), {start}, {}, 0}});
    requestAuthorization();
}

void Notifier::requestAuthorization() {
    center_.requestAuthorization(un::UNAuthorizationOptions::alert | un::UNAuthorizationOptions::sound,
                                 [](bool granted, const std::optional<std::string>&) {
                                     Log::write(std::string("notifications: ") +
                                                (granted ? "authorized" : "not authorized"));
                                 });
}

void Notifier::post(std::string identifierPrefix, std::string title, std::string body,
                    std::string categoryIdentifier) {
    un::UNNotificationRequest request;
    request.identifier = identifierPrefix + platform::foundation::Uuid::random().string();
    request.content.title = std::move(title);
    request.content.body = std::move(body);
    request.content.categoryIdentifier = std::move(categoryIdentifier);
    request.content.defaultSound = true;
    center_.add(request);
}

void Notifier::announceCall(const std::string& app) {
    post("mirelo-call-", "On a " + app + " call", "Two-party consent: tell everyone you're recording, then start.",
         std::string(category));
}

void Notifier::alertDeadMic(const std::string& device, const std::optional<std::string>& switchedTo) {
    if (switchedTo)
        post("mirelo-deadmic-", "Mic is silent",
             "'" + device + "' captured nothing \u2014 switched to '" + *switchedTo + "' and kept recording.", {});
    else
        post("mirelo-deadmic-", "Not hearing your mic",
             "If you're muted, that's expected. Otherwise '" + device +
                 "' isn't picking up sound \u2014 change it in Settings \u25B8 General.",
             {});
}

un::UNNotificationPresentationOptions Notifier::willPresent(un::UNUserNotificationCenter&,
                                                           const un::UNNotificationRequest&) {
    return un::UNNotificationPresentationOptions::banner | un::UNNotificationPresentationOptions::sound;
}

void Notifier::didReceive(un::UNUserNotificationCenter&, const un::UNNotificationResponse& response,
                          std::function<void()> completionHandler) {
    std::function<void()> Notifier::*callback = nullptr;
    if (response.actionIdentifier == startAction && response.categoryIdentifier == category)
        callback = &Notifier::onStartRecording;
    else if (response.actionIdentifier == un::UNNotificationDefaultActionIdentifier)
        callback = &Notifier::onOpen;
    if (callback) {
        QTimer::singleShot(0, this, [self = QPointer<Notifier>(this), callback] {
            if (self && (self->*callback)) (self->*callback)();
        });
    }
    if (completionHandler) completionHandler();
}

bool Notifier::openSystemSettings(const platform::foundation::Environment& env) {
    const auto program = platform::foundation::searchPath("gnome-control-center", env);
    if (!program) return false;
    try {
        platform::foundation::DetachedProcess::start(*program, {"notifications"}, env.all());
    } catch (const platform::foundation::ChildProcessError&) {
        return false;
    }
    return true;
}

}  // namespace mirelo
