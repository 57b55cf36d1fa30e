#include "app/entry/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <algorithm>
#include <iostream>
#include <thread>

#include "app/intents/MireloBus.h"
#include "engine/support/Log.h"

namespace mirelo {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool holdsName(QDBusConnection& bus) {
    return bus.interface()->serviceOwner(MireloBus::service).value() == bus.baseService();
}

// "process <id>" of the name's owner, or "another process" when the bus does not say.
std::string ownerText(QDBusConnection& bus) {
    const auto pid = bus.interface()->servicePid(MireloBus::service);
    return pid.isValid() ? "process " + std::to_string(pid.value()) : std::string("another process");
}

}  // namespace

SingleInstance::Outcome SingleInstance::claim(QDBusConnection bus, const Options& options) {
    const auto log = [&options](const std::string& line) {
        if (options.log)
            options.log(line);
        else
            Log::write(line);
    };
    // A line for the log and for the user who started this run.
    const auto say = [&](const std::string& line) {
        log("app: " + line);
        if (options.tell)
            options.tell(line);
        else
            std::cerr << "mirelo: " << line << std::endl;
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

    // Queued behind an owner: ask it to show itself. Only an answer hands over. An owner still
    // starting has not exported its object yet, and one that has just died still holds the name
    // until the bus notices, so without an answer the question is asked again, while the name
    // may pass to this run meanwhile.
    const auto deadline = Clock::now() + options.wait;
    const QDBusMessage show =
        QDBusMessage::createMethodCall(MireloBus::service, MireloBus::path, MireloBus::instanceInterface, "Show");
    bool toldQuitting = false;
    bool toldWaiting = false;
    for (;;) {
        if (!bus.isConnected()) {
            log("intents: the session bus went away — session verbs are unavailable");
            return Outcome::alone;
        }
        if (holdsName(bus)) return Outcome::primary;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        const milliseconds answerWithin = left > options.pause ? left : std::max(options.wait, options.pause);
        const QDBusMessage reply = bus.call(show, QDBus::Block, static_cast<int>(answerWithin.count()));
        if (reply.type() == QDBusMessage::ReplyMessage) {
            if (!reply.arguments().value(0).toBool()) {
                say("Mirelo is already running (" + ownerText(bus) + "); it was asked to show itself");
                return Outcome::handedOver;
            }
            if (!toldQuitting) log("app: the running instance is quitting — waiting to take over");
            toldQuitting = true;
        } else if (!toldWaiting && Clock::now() >= deadline && !holdsName(bus)) {
            say("the instance holding " + std::string(MireloBus::service) + " (" + ownerText(bus) +
                ") does not answer — waiting for it to end before starting");
            toldWaiting = true;
        }
        std::this_thread::sleep_for(options.pause);
    }
}

}  // namespace mirelo
