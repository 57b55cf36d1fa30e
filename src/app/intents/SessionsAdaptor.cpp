/*
 * Answers the sessions interface on D-Bus by running the session intents. Work that reads files
 * goes to a detached thread, which sends a delayed reply; a start is then posted on to the main
 * thread, where the intent runs, while ending a session runs within the call. Calls that carry a
 * deadline pass through expired(), which sends the error reply itself.
 */
#include "app/intents/SessionsAdaptor.h"

#include <QDBusMetaType>
#include <QPointer>

#include <cstdio>
#include <exception>
#include <thread>

#include "app/controller/AppController.h"
#include "app/controller/MainThread.h"
#include "app/intents/EndSessionIntent.h"
#include "app/intents/MireloBus.h"
#include "app/intents/SessionIntentError.h"
#include "app/intents/SessionProfileQuery.h"
#include "app/intents/StartSessionIntent.h"
#include "engine/support/Log.h"

namespace mirelo {

using detail::SessionList;
using detail::SessionListEntry;

// Qt D-Bus can marshal these types only once they are registered, the entry as well as the list
// made of it, so this has to run before a list is sent.
void SessionsAdaptor::registerTypes() {
    qDBusRegisterMetaType<SessionListEntry>();
    qDBusRegisterMetaType<SessionList>();
}

SessionsAdaptor::SessionsAdaptor(QObject* host, AppController& controller, QDBusConnection connection,
                                 const platform::foundation::Environment& env)
    : QDBusAbstractAdaptor(host), controller_(controller), connection_(std::move(connection)), env_(env) {}

SessionList SessionsAdaptor::ListSessions(const QDBusMessage& message) {
    // Set before the worker starts; without it Qt would send the empty list returned below as the
    // answer.
    message.setDelayedReply(true);
    // The query reads files only; the reply may be sent from the worker.
    std::thread([connection = connection_, message, &env = env_] {
        // Caught within the thread, because an exception that leaves a thread's function ends the
        // program. Here it becomes the caller's error reply.
        try {
            SessionList list;
            for (const auto& entity : SessionProfileQuery(env).suggestedEntities())
                list.push_back({QString::fromStdString(entity.id), QString::fromStdString(entity.name)});
            connection.send(message.createReply(QVariant::fromValue(list)));
        } catch (const std::exception& error) {
            connection.send(message.createErrorReply(QDBusError::Failed, QString::fromStdString(error.what())));
        }
    }).detach();
    return {};
}

QString SessionsAdaptor::StartSession(const QString& id, const QString& label, bool startRecording,
                                      const QDBusMessage& message) {
    // Without a deadline expired() never turns the request away, however late it is taken up.
    startSession(id, label, startRecording, std::nullopt, message);
    return {};
}

QString SessionsAdaptor::StartSessionBefore(const QString& id, const QString& label, bool startRecording,
                                            qulonglong deadline, const QDBusMessage& message) {
    startSession(id, label, startRecording, RequestDeadline{deadline}, message);
    return {};
}

void SessionsAdaptor::startSession(const QString& id, const QString& label, bool startRecording,
                                   std::optional<RequestDeadline> deadline, const QDBusMessage& message) {
    message.setDelayedReply(true);
    const std::string request = "start-session '" + id.toStdString() + "'";
    // The first of two checks: a request that is already late costs no thread and no file reading.
    if (expired(deadline, request, message)) return;
    StartSessionIntent intent;
    intent.session = {id.toStdString(), id.toStdString()};
    // The verb sends an empty string for "no label", so an empty label leaves the intent's own
    // value alone.
    if (!label.isEmpty()) intent.label = label.toStdString();
    intent.startRecording = startRecording;
    // The chosen profile is looked up away from the main thread, then the intent runs there.
    QPointer<QObject> guard(this);
    // The worker holds its own copies of the message and the connection, as this call may return
    // long before the reply is sent.
    std::thread([this, guard, intent, deadline, request, message, connection = connection_, &env = env_]() mutable {
        std::vector<SessionProfileEntity> found;
        try {
            found = SessionProfileQuery(env).entities({intent.session.id});
        } catch (const SessionIntentError& error) {
            connection.send(
                message.createErrorReply(MireloBus::routingUnreadableError, QString::fromStdString(error.what())));
            return;
        } catch (const std::exception& error) {
            connection.send(message.createErrorReply(QDBusError::Failed, QString::fromStdString(error.what())));
            return;
        }
        // Finding no profile is not an error yet: the intent goes on with the requested id as both
        // id and name, and a SessionIntentError from perform() becomes the reply.
        if (!found.empty()) intent.session = found.front();
        MainThread::post(guard, [this, intent, deadline, request, message, connection]() mutable {
            // The main thread may have been busy (or the whole app stopped) since the request came.
            if (expired(deadline, request, message)) return;
            try {
                const std::string dialog = intent.perform(controller_);
                connection.send(message.createReply(QString::fromStdString(dialog)));
            } catch (const SessionIntentError& error) {
                // Every kind but quitting is reported as a missing session; a routing.json the
                // lookup could not read was already answered on the worker.
                const char* name = error.kind() == SessionIntentError::Kind::quitting ? MireloBus::quittingError
                                                                                      : MireloBus::sessionMissingError;
                connection.send(message.createErrorReply(name, QString::fromStdString(error.what())));
            }
        });
    }).detach();
}

// Reads no file, so it runs at once and Qt sends the returned text as the reply.
QString SessionsAdaptor::EndSession() { return QString::fromStdString(EndSessionIntent().perform(controller_)); }

QString SessionsAdaptor::EndSessionBefore(qulonglong deadline, const QDBusMessage& message) {
    if (expired(RequestDeadline{deadline}, "end-session", message)) {
        // The error has gone out already; marking the reply as delayed keeps Qt from sending the
        // empty string as a second one.
        message.setDelayedReply(true);
        return {};
    }
    return EndSession();
}

// True means that the caller has been answered with the expired error, so whoever asked must
// return without acting or replying.
bool SessionsAdaptor::expired(const std::optional<RequestDeadline>& deadline, const std::string& request,
                              const QDBusMessage& message) const {
    // A deadline reached to the millisecond still counts as in time; 1 ms more is late.
    if (!deadline || !deadline->passed()) return false;
    char late[32];
    // Converts milliseconds to seconds with one decimal: 1530 ms is logged as "1.5 s".
    std::snprintf(late, sizeof late, "%.1f s", std::chrono::duration<double>(deadline->overdue()).count());
    Log::write("intents: " + request + " came " + late + " after its caller gave up — not carried out");
    connection_.send(message.createErrorReply(
        MireloBus::expiredError, QStringLiteral("the request came after its caller had stopped waiting")));
    return true;
}

}  // namespace mirelo
