#include "app/intents/SessionVerbRunner.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "app/intents/MireloBus.h"
#include "app/intents/RequestDeadline.h"
#include "app/intents/SessionIntentError.h"
#include "app/intents/SessionProfileQuery.h"
#include "core/config/ConfigStoreError.h"
#include "platform/foundation/DetachedProcess.h"

namespace mirelo {

namespace {

using Clock = std::chrono::steady_clock;

// A request's deadline is the end of the wait; past it the verb still waits, for the start itself
// (a margin of at most a quarter of the wait) and then for the answer to arrive (as much again),
// so that a request the app takes up a moment before its deadline is answered before this verb
// gives up, and the verb never says "failed" of what was carried out.
constexpr std::chrono::milliseconds longestStartMargin{2000};
constexpr std::chrono::milliseconds longestAnswerGrace{1000};

int listSessions(const SessionVerbRunner::Options& options) {
    try {
        for (const auto& entity : SessionProfileQuery(*options.environment).suggestedEntities())
            *options.out << entity.id << '\t' << entity.name << '\n';
    } catch (const ConfigStoreError& error) {
        *options.err << error.what() << '\n';
        return 1;
    } catch (const SessionIntentError& error) {
        *options.err << error.what() << '\n';
        return 1;
    }
    return 0;
}

// The errors of an instance that is not (yet) there to answer: the name has no owner, or the
// owner has not exported its object yet.
bool notThereYet(const QDBusMessage& reply) {
    static const QStringList retried{"org.freedesktop.DBus.Error.ServiceUnknown",
                                     "org.freedesktop.DBus.Error.NameHasNoOwner",
                                     "org.freedesktop.DBus.Error.UnknownObject",
                                     "org.freedesktop.DBus.Error.UnknownInterface",
                                     "org.freedesktop.DBus.Error.UnknownMethod"};
    return reply.type() == QDBusMessage::ErrorMessage && retried.contains(reply.errorName());
}

std::filesystem::path ownExecutable() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("mirelo") : path;
}

}  // namespace

int SessionVerbRunner::run(const SessionVerb& verb, const Options& options) {
    if (verb.kind == SessionVerb::Kind::listSessions) return listSessions(options);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *options.err << "mirelo: no session bus — cannot reach Mirelo\n";
        return 2;
    }
    // The request carries the moment this verb stops offering it, so that an app that takes it
    // up later (stopped, or its main thread held up meanwhile) drops it instead of carrying out
    // what the user is told has failed. A request taken up just in time still has the start's
    // margin and the answer's grace to be answered.
    const auto startMargin = std::min<std::chrono::milliseconds>(longestStartMargin, options.wait / 4);
    const auto answerGrace = std::min<std::chrono::milliseconds>(longestAnswerGrace, options.wait / 4);
    const auto stopOffering = Clock::now() + options.wait;
    const auto stopWaiting = stopOffering + startMargin + answerGrace;
    const RequestDeadline deadline = RequestDeadline::in(options.wait);
    QDBusMessage call = QDBusMessage::createMethodCall(
        MireloBus::service, MireloBus::path, MireloBus::sessionsInterface,
        verb.kind == SessionVerb::Kind::startSession ? "StartSessionBefore" : "EndSessionBefore");
    if (verb.kind == SessionVerb::Kind::startSession)
        call << QString::fromStdString(verb.profileID) << QString::fromStdString(verb.label.value_or(""))
             << verb.startRecording;
    call << qulonglong(deadline.milliseconds);

    if (!bus.interface()->isServiceRegistered(MireloBus::service).value()) {
        try {
            platform::foundation::DetachedProcess::start(options.executable.value_or(ownExecutable()), {},
                                                         options.environment->all());
        } catch (const std::exception& error) {
            *options.err << "mirelo: could not start Mirelo — " << error.what() << '\n';
            return 2;
        }
    }

    QDBusMessage reply;
    while (Clock::now() < stopOffering) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(stopWaiting - Clock::now());
        reply = bus.call(call, QDBus::Block, static_cast<int>(std::max<std::int64_t>(0, left.count())));
        if (!notThereYet(reply)) break;
        std::this_thread::sleep_for(options.retryPause);
    }
    if (reply.type() == QDBusMessage::ReplyMessage) {
        *options.out << reply.arguments().value(0).toString().toStdString() << '\n';
        return 0;
    }
    if (reply.type() == QDBusMessage::ErrorMessage && (reply.errorName() == MireloBus::sessionMissingError ||
                                                       reply.errorName() == MireloBus::routingUnreadableError ||
                                                       reply.errorName() == MireloBus::quittingError)) {
        *options.err << reply.errorMessage().toStdString() << '\n';
        return 1;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.wait).count();
    if (reply.type() != QDBusMessage::ErrorMessage || notThereYet(reply) ||
        reply.errorName() == "org.freedesktop.DBus.Error.NoReply" || reply.errorName() == MireloBus::expiredError)
        *options.err << "mirelo: Mirelo did not answer within " << seconds << " s\n";
    else
        *options.err << "mirelo: " << reply.errorMessage().toStdString() << '\n';
    return 2;
}

}  // namespace mirelo
