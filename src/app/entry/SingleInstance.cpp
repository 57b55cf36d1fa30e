#include "app/entry/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <thread>

#include "app/intents/MireloBus.h"
#include "engine/support/Log.h"

namespace mirelo {

namespace {

using Clock = std::chrono::steady_clock;

bool holdsName(QDBusConnection& bus) {
    return bus.interface()->serviceOwner(MireloBus::service).value() == bus.baseService();
}

}  // namespace

SingleInstance::Outcome SingleInstance::claim(QDBusConnection bus, const Options& options) {
    const auto log = [&options](const std::string& line) {
        if (options.log)
            options.log(line);
        else
            Log::write(line);
    };
    if (!bus.isConnected()) {
        log("intents: no session bus — session verbs are unavailable");
        return Outcome::alone;
    }
    const auto asked = bus.interface()->registerService(MireloBus::service, QDBusConnectionInterface::QueueService,
                                                       QDBusConnectionInterface::DontAllowReplacement);
    if (asked.isValid() && asked.value() == QDBusConnectionInterface::ServiceRegistered) return Outcome::primary;
    if (!asked.isValid()) {
        log("intents: could not ask for " + std::string(MireloBus::service) + " — " +
            asked.error().message().toStdString());
        return Outcome::alone;
    }

    // Queued behind an owner: ask it to show itself. An owner still starting has not exported
    // its object yet, so the call is tried again until it answers.
    const auto deadline = Clock::now() + options.wait;
    const QDBusMessage show =
        QDBusMessage::createMethodCall(MireloBus::service, MireloBus::path, MireloBus::instanceInterface, "Show");
    bool quitting = false;
    for (;;) {
        if (holdsName(bus)) return Outcome::primary;  // the owner has gone meanwhile
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            log("app: another instance holds " + std::string(MireloBus::service) + " but does not answer");
            return Outcome::handedOver;
        }
        const QDBusMessage reply = bus.call(show, QDBus::Block, static_cast<int>(left.count()));
        if (reply.type() == QDBusMessage::ReplyMessage) {
            quitting = reply.arguments().value(0).toBool();
            break;
        }
        std::this_thread::sleep_for(options.pause);
    }
    if (!quitting) return Outcome::handedOver;

    log("app: the running instance is quitting — waiting to take over");
    const auto until = Clock::now() + options.wait;
    while (!holdsName(bus) && Clock::now() < until) std::this_thread::sleep_for(options.pause);
    return Outcome::primary;
}

}  // namespace mirelo
