#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <optional>
#include <string>

#include "app/intents/RequestDeadline.h"
#include "app/intents/detail/SessionListEntry.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

class AppController;

// The session intents on the session bus, interface "org.mirelo.Mirelo.Sessions" of the
// object it is attached to:
//   ListSessions() -> a(ss)   every profile's identifier and name, in routing.json's order;
//   StartSession(s id, s label, b startRecording) -> s   the dialog (an empty label: none);
//     a profile routing.json no longer holds is the error
//     "org.mirelo.Mirelo.Error.SessionMissing" carrying the dialog;
//   EndSession() -> s   the dialog;
//   StartSessionBefore(s id, s label, b startRecording, t deadline) -> s and
//   EndSessionBefore(t deadline) -> s   the same for a caller that gives up at `deadline`
//     (a RequestDeadline, as the command-line verbs send it): a request taken up past it is
//     not carried out, is logged, and is answered with "org.mirelo.Mirelo.Error.Expired".
//     A Start Session is looked at both when it arrives and when it is about to run, after
//     its profile has been looked up.
// The profile queries run on a worker thread; the intents themselves on the main thread.
class SessionsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mirelo.Mirelo.Sessions")

public:
    // Registers the a(ss) type with Qt D-Bus; call before the host object is exported.
    static void registerTypes();

    SessionsAdaptor(QObject* host, AppController& controller, QDBusConnection connection,
                    const platform::foundation::Environment& env = platform::foundation::Environment::process());

public slots:
    detail::SessionList ListSessions(const QDBusMessage& message);
    QString StartSession(const QString& id, const QString& label, bool startRecording, const QDBusMessage& message);
    QString EndSession();
    QString StartSessionBefore(const QString& id, const QString& label, bool startRecording, qulonglong deadline,
                               const QDBusMessage& message);
    QString EndSessionBefore(qulonglong deadline, const QDBusMessage& message);

private:
    void startSession(const QString& id, const QString& label, bool startRecording,
                      std::optional<RequestDeadline> deadline, const QDBusMessage& message);
    // True when `deadline` has passed: the request is then logged and answered as expired.
    bool expired(const std::optional<RequestDeadline>& deadline, const std::string& request,
                 const QDBusMessage& message) const;

    AppController& controller_;
    QDBusConnection connection_;
    const platform::foundation::Environment& env_;
};

}  // namespace mirelo
