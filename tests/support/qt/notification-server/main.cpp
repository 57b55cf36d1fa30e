// A notification server of the tests' own: owns org.freedesktop.Notifications on the bus
// whose address is its one argument, records every Notify call and emits ActionInvoked and
// NotificationClosed when the test asks through org.mirelo.test.NotificationServer at
// /control (Calls, Act, Close). Notification ids count up from 1.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>

#include <cstdio>

// The standard side of the server. Its slots and signals are exported on the bus under the
// interface named in Q_CLASSINFO, so their names and argument types form the protocol clients see.
class Server : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QJsonArray calls;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout) {
        QJsonObject call;
        call["app_name"] = appName;
        // QJsonValue has no unsigned constructor; the 64-bit type holds every uint unchanged.
        call["replaces_id"] = static_cast<qint64>(replacesId);
        call["app_icon"] = appIcon;
        call["summary"] = summary;
        call["body"] = body;
        call["actions"] = QJsonArray::fromStringList(actions);
        call["hints"] = QJsonObject::fromVariantMap(hints);
        call["expire_timeout"] = expireTimeout;
        calls.append(call);
        // The id is the list's size after appending, so the first call gets 1 and the entry for an
        // id is calls[id - 1]. Removing entries would make ids repeat.
        return static_cast<uint>(calls.size());
    }
    QStringList GetCapabilities() { return {"actions", "body", "sound"}; }
    // QtDBus sends the return value first and then the non-const reference parameters as further
    // output values, so one reply carries four strings.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = "Mirelo tests";
        version = "1";
        specVersion = "1.2";
        return "mirelo-test-notifications";
    }
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

// The test's side, kept on its own object and interface. It emits the signals of server_, so
// clients receive them from the notification object and not from /control.
class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mirelo.test.NotificationServer")

public:
    explicit Control(Server& server) : server_(server) {}

public slots:
    QString Calls() { return QString::fromUtf8(QJsonDocument(server_.calls).toJson(QJsonDocument::Compact)); }
    void Act(uint id, const QString& actionKey) { emit server_.ActionInvoked(id, actionKey); }
    void Close(uint id, uint reason) { emit server_.NotificationClosed(id, reason); }

private:
    Server& server_;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mirelo-notification-server <bus address>\n");
        return 2;
    }
    auto bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), "bus");
    // Control keeps a reference to the server, so the server is declared first and destroyed last.
    Server server;
    Control control(server);
    // The name is claimed last because its appearance tells a waiting test that the server is
    // ready; both objects must answer by then. A failed connection ends up here as well, since
    // registering on it returns false.
    if (!bus.registerObject("/org/freedesktop/Notifications", &server,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerObject("/control", &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.freedesktop.Notifications")) {
        std::fprintf(stderr, "could not serve on the bus: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return application.exec();
}

#include "main.moc"
