/*
 * Posts notifications over D-Bus and turns the server's signals into delegate calls. add sends an
 * asynchronous Notify call and, once the reply brings the server's id, files a record under that
 * id in delivered_. The two signal slots look the id up there, remove the record and pass the
 * outcome to respond, which calls the delegate. Permission queries use the same asynchronous call
 * pattern but touch no records. Categories must be registered before the add that names them,
 * since buttons are looked up at posting time.
 */
#include "platform/notifications/UNUserNotificationCenter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

#include "platform/notifications/UNNotificationResponse.h"
#include "platform/notifications/UNUserNotificationCenterDelegate.h"

namespace platform::notifications {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// NotificationClosed's reason when the user dismissed the notification.
constexpr uint dismissedByUser = 2;

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

UNUserNotificationCenter::UNUserNotificationCenter(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
    // The signals are subscribed once, here; a connection that is down at construction gets no
    // subscription later.
    if (!connection_.isConnected()) return;
    // SLOT matches by text at run time, so the slot names and parameter types must stay in step
    // with the header and with the signals' D-Bus arguments (uint and string, then two uints).
    connection_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                        SLOT(actionInvoked(uint, QString)));
    connection_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                        SLOT(notificationClosed(uint, uint)));
}

UNUserNotificationCenter::~UNUserNotificationCenter() = default;

UNUserNotificationCenter& UNUserNotificationCenter::current() {
    // Kept for the whole process: the bus connection outlives every user of it.
    static auto* center = new UNUserNotificationCenter(QDBusConnection::sessionBus());
    return *center;
}

void UNUserNotificationCenter::setNotificationCategories(std::vector<UNNotificationCategory> categories) {
    categories_ = std::move(categories);
}

const UNNotificationCategory* UNUserNotificationCenter::category(const std::string& identifier) const {
    // An empty identifier means no category, even if one was registered with an empty name. With
    // duplicates the first match wins. The pointer refers into categories_ and is dangling after
    // the next setNotificationCategories.
    if (identifier.empty()) return nullptr;
    const auto it = std::find_if(categories_.begin(), categories_.end(),
                                 [&](const auto& c) { return c.identifier == identifier; });
    return it == categories_.end() ? nullptr : &*it;
}

void UNUserNotificationCenter::requestAuthorization(UNAuthorizationOptions, AuthorizationCompletion completion) {
    if (!connection_.isConnected()) {
        const auto reason = connection_.lastError().message().toStdString();
        // Deferred to the event loop so that the completion never runs inside
        // requestAuthorization, just as on the connected path. With this as context, it is dropped
        // if the centre is destroyed first.
        QTimer::singleShot(0, this, [completion = std::move(completion), reason] {
            if (completion) completion(false, reason.empty() ? std::optional<std::string>() : reason);
        });
        return;
    }
    // Any well-formed answer counts as permission; the four strings it carries are not read. An
    // error reply, which includes a time-out, means refusal with the error's message.
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetServerInformation"));
    auto* watcher = new QDBusPendingCallWatcher(
        connection_.asyncCall(message, static_cast<int>(callTimeout_.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [completion = std::move(completion)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QString, QString, QString, QString> reply = *finished;
                if (!completion) return;
                if (reply.isError())
                    completion(false, reply.error().message().toStdString());
                else
                    completion(true, std::nullopt);
            });
}

// Nothing is cached: each query makes a fresh round trip to the server, and every kind of failure
// reads as denied.
void UNUserNotificationCenter::getNotificationSettings(std::function<void(UNAuthorizationStatus)> completion) {
    requestAuthorization(UNAuthorizationOptions::none,
                         [completion = std::move(completion)](bool granted, const std::optional<std::string>&) {
                             if (completion)
                                 completion(granted ? UNAuthorizationStatus::authorized : UNAuthorizationStatus::denied);
                         });
}

void UNUserNotificationCenter::add(const UNNotificationRequest& request) {
    if (!connection_.isConnected()) return;
    auto presentation = UNNotificationPresentationOptions::banner | UNNotificationPresentationOptions::sound;
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The delegate is asked only while the application is in front; otherwise, or without a
    // delegate or a GUI application, banner and sound apply.
    if (delegate_ && application && QGuiApplication::applicationState() == Qt::ApplicationActive)
        presentation = delegate_->willPresent(*this, request);
    // Sound or badge alone shows nothing, so the request is dropped before it takes an order
    // number. Banner and list are treated alike from here on.
    if (!contains(presentation, UNNotificationPresentationOptions::banner) &&
        !contains(presentation, UNNotificationPresentationOptions::list))
        return;

    Delivered delivered;
    // Numbered when posted, not when the reply arrives, so late replies cannot change the reported
    // order. A failed call merely leaves a gap.
    delivered.order = ++posted_;
    delivered.identifier = request.identifier;
    delivered.categoryIdentifier = request.content.categoryIdentifier;
    // The server expects a flat list of key and label pairs. A category with one action "open"
    // titled "Open" gives "default", "", "open", "Open", while actionKeys holds just "default" and
    // "open".
    QStringList actions{text(std::string(UNNotificationDefaultActionIdentifier)), QString()};
    delivered.actionKeys.emplace_back(UNNotificationDefaultActionIdentifier);
    if (const auto* kind = category(request.content.categoryIdentifier)) {
        for (const auto& action : kind->actions) {
            actions << text(action.identifier) << text(action.title);
            delivered.actionKeys.push_back(action.identifier);
        }
    }
    QVariantMap hints;
    // Sound needs both the content's wish and the presentation's consent; failing either, the
    // server is told to stay silent rather than left to its own default.
    if (request.content.defaultSound && contains(presentation, UNNotificationPresentationOptions::sound))
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);

    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The argument order and exact types form the D-Bus signature, hence the explicit uint and
    // int. The empty string is the icon, and -1 leaves the expiry time to the server.
    message << QStringLiteral("Mirelo") << uint(0) << QString() << text(request.content.title)
            << text(request.content.body) << actions << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(
        connection_.asyncCall(message, static_cast<int>(callTimeout_.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, delivered = std::move(delivered)](QDBusPendingCallWatcher* finished) mutable {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) return;
                // Only now is the id known, so until the reply arrives the notification is absent
                // from delivered_. An error reply records nothing.
                delivered_[reply.value()] = std::move(delivered);
            });
}

std::vector<std::string> UNUserNotificationCenter::deliveredNotificationIdentifiers() const {
    std::vector<const Delivered*> shown;
    for (const auto& [id, delivered] : delivered_) shown.push_back(&delivered);
    // The map iterates by server id, which need not follow posting order: order 1 under id 9 and
    // order 2 under id 4 come out as 2, 1 and are sorted back to 1, 2.
    std::sort(shown.begin(), shown.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
    std::vector<std::string> identifiers;
    for (const auto* delivered : shown) identifiers.push_back(delivered->identifier);
    return identifiers;
}

void UNUserNotificationCenter::actionInvoked(uint id, const QString& actionKey) {
    const auto it = delivered_.find(id);
    if (it == delivered_.end()) return;
    const auto key = actionKey.toStdString();
    // An unknown key leaves the record in place, so a later valid click or close still counts.
    if (std::find(it->second.actionKeys.begin(), it->second.actionKeys.end(), key) == it->second.actionKeys.end())
        return;
    const Delivered delivered = std::move(it->second);
    // Erased before the delegate runs, so a NotificationClosed that follows the click finds no
    // record, and one notification yields at most one response.
    delivered_.erase(it);
    respond(delivered, key);
}

void UNUserNotificationCenter::notificationClosed(uint id, uint reason) {
    const auto it = delivered_.find(id);
    if (it == delivered_.end()) return;
    const Delivered delivered = std::move(it->second);
    // The record goes whatever the reason; closing by expiry, for example, ends it without telling
    // the delegate.
    delivered_.erase(it);
    if (reason == dismissedByUser) respond(delivered, std::string(UNNotificationDismissActionIdentifier));
}

void UNUserNotificationCenter::respond(const Delivered& delivered, std::string actionIdentifier) {
    // The caller has already removed the record, so with no delegate set the response is lost, not
    // kept for a later one.
    if (!delegate_) return;
    UNNotificationResponse response{std::move(actionIdentifier), delivered.identifier, delivered.categoryIdentifier};
    delegate_->didReceive(*this, response, [] {});
}

}  // namespace platform::notifications
