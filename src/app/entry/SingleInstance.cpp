#include "app/entry/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>

#include <signal.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/entry/InstanceChannel.h"
#include "app/entry/InstanceLock.h"
#include "app/entry/InstanceQuestion.h"
#include "app/entry/TerminationWatcher.h"
#include "app/intents/MireloBus.h"
#include "engine/support/Log.h"
#include "platform/notifications/UNUserNotificationCenter.h"

namespace mirelo {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Claim = SingleInstance::Claim;
using Outcome = SingleInstance::Outcome;

enum class Answer { shown, quitting, notThere };

enum class GateTake {
    held,     // this run holds it (or may go on without it)
    waiting,  // another one holds it
    refused,  // it cannot be had, and the run may not go on without it (said already)
};

// One thing a start must hold before it goes on: the bus name, then the lock.
struct Gate {
    std::string what;                         // named in the messages
    std::function<GateTake()> take;
    std::function<std::string()> holder;      // who holds it now: asked again when that changes
    std::function<std::string()> holderText;  // "process <id>", else "another process"
    // Asks the holder to show itself. `answered` runs later, on this thread's loop, unless the
    // holder never answers; what the question leaves behind lives under `scope`.
    std::function<void(QObject* scope, milliseconds within, std::function<void(Answer)> answered)> ask;
};

std::string secondsText(milliseconds duration) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(duration).count());
    return text;
}

std::string processText(std::optional<std::int64_t> pid) {
    return pid ? "process " + std::to_string(*pid) : std::string("another process");
}

// The wait of one start through its gates, on one clock from its beginning.
class Wait {
public:
    explicit Wait(const SingleInstance::Options& options) : options_(options), began_(Clock::now()) {}

    // None once this run holds the gate (or may go on without it); else how the run ends.
    std::optional<Claim> through(const Gate& gate);

    void log(const std::string& line) const {
        if (options_.log)
            options_.log(line);
        else
            Log::write(line);
    }

    // A line for the log and for the user who started this run, and, with a title, a desktop
    // notification too (the user may have started it from the desktop, with no terminal).
    void say(const std::string& line, const std::string& title = {}) const {
        log("app: " + line);
        if (options_.tell)
            options_.tell(line);
        else
            std::cerr << "mirelo: " << line << std::endl;
        if (title.empty()) return;
        // The line as a sentence of its own.
        std::string body = line;
        if (!body.empty() && body.front() >= 'a' && body.front() <= 'z')
            body.front() = static_cast<char>(body.front() - 'a' + 'A');
        if (options_.notify) {
            options_.notify(title, body);
        } else {
            platform::notifications::UNNotificationRequest request;
            request.identifier = "mirelo-instance-wait";
            request.content.title = title;
            request.content.body = body;
            platform::notifications::UNUserNotificationCenter::current().add(request);
        }
    }

private:
    const SingleInstance::Options& options_;
    const Clock::time_point began_;
    bool toldQuitting_ = false;
    bool toldWaiting_ = false;
};

std::optional<Claim> Wait::through(const Gate& gate) {
    switch (gate.take()) {
        case GateTake::held: return std::nullopt;
        case GateTake::refused: return Claim{Outcome::refused, 0};
        case GateTake::waiting: break;
    }

    QEventLoop loop;
    std::optional<Claim> ended;
    bool held = false;
    const auto finish = [&](std::optional<Claim> how) {
        if (held || ended) return;
        if (how)
            ended = how;
        else
            held = true;
        loop.quit();
    };
    // Questions still in flight, and their answers, go with it when the wait ends.
    auto scope = std::make_unique<QObject>();

    std::unique_ptr<TerminationWatcher> watcher;
    try {
        watcher = std::make_unique<TerminationWatcher>(TerminationWatcher::Signals::termAndInterrupt);
        QObject::connect(watcher.get(), &TerminationWatcher::terminationRequested, scope.get(), [&](int number) {
            log("app: " + std::string(number == SIGINT ? "SIGINT" : "SIGTERM") + " while waiting for the instance holding " +
                gate.what + " (" + gate.holderText() + ") — ending without starting");
            finish(Claim{Outcome::interrupted, number});
        });
    } catch (const std::exception& error) {
        log(std::string("app: cannot watch for SIGTERM while waiting — ") + error.what());
    }

    std::string asked;            // the holder asked last
    bool asking = false;          // a question to it is in flight
    bool holderQuitting = false;  // it answered that it is quitting
    std::uint64_t question = 0;   // tells the answer to an earlier question apart

    const auto look = [&] {
        if (held || ended) return;
        switch (gate.take()) {
            case GateTake::held: finish(std::nullopt); return;
            case GateTake::refused: finish(Claim{Outcome::refused, 0}); return;
            case GateTake::waiting: break;
        }
        const auto waited = Clock::now() - began_;
        // Said before a give-up too, should the machine be too busy to look in between: the
        // start always says that it waits before it says that it gave up.
        if (!toldWaiting_ && !holderQuitting && waited >= options_.noticeAfter) {
            say("the instance holding " + gate.what + " (" + gate.holderText() +
                    ") does not answer — waiting for it to end before starting",
                "Mirelo is waiting to start");
            toldWaiting_ = true;
        }
        if (waited >= options_.giveUpAfter) {
            say("gave up after " + secondsText(options_.giveUpAfter) + ": the instance holding " + gate.what + " (" +
                    gate.holderText() + ") " + (holderQuitting ? "is still quitting" : "still does not answer") +
                    ", and Mirelo does not start beside it — end that process, then start Mirelo again",
                "Mirelo did not start");
            finish(Claim{Outcome::gaveUp, 0});
            return;
        }
        // One question at a time, and none again to a holder that is quitting: asked anew
        // are a holder that was not there to answer (still starting, or gone) and a new one.
        const std::string holder = gate.holder();
        if (asking || (holderQuitting && holder == asked)) return;
        asked = holder;
        asking = true;
        holderQuitting = false;
        const auto thisQuestion = ++question;
        const auto left = std::chrono::duration_cast<milliseconds>(options_.giveUpAfter - waited);
        gate.ask(scope.get(), left + options_.pause, [&, thisQuestion](Answer answer) {
            if (thisQuestion != question) return;
            asking = false;
            if (answer == Answer::shown) {
                say("Mirelo is already running (" + gate.holderText() + "); it was asked to show itself");
                finish(Claim{Outcome::handedOver, 0});
            } else if (answer == Answer::quitting) {
                holderQuitting = true;
                if (!toldQuitting_) log("app: the running instance is quitting — waiting to take over");
                toldQuitting_ = true;
            }
        });
    };

    QTimer tick;
    tick.setInterval(options_.pause);
    QObject::connect(&tick, &QTimer::timeout, scope.get(), look);
    tick.start();
    QTimer::singleShot(0, scope.get(), look);
    loop.exec();
    tick.stop();
    scope.reset();
    return ended;
}

bool holdsName(QDBusConnection& bus) {
    return bus.interface()->serviceOwner(MireloBus::service).value() == bus.baseService();
}

// The bus name; a bus that goes away while waiting lets the run go on to the lock.
Gate nameGate(QDBusConnection& bus) {
    Gate gate;
    gate.what = MireloBus::service;
    gate.take = [&bus] { return !bus.isConnected() || holdsName(bus) ? GateTake::held : GateTake::waiting; };
    gate.holder = [&bus] { return bus.interface()->serviceOwner(MireloBus::service).value().toStdString(); };
    gate.holderText = [&bus] {
        const auto pid = bus.interface()->servicePid(MireloBus::service);
        return processText(pid.isValid() ? std::optional<std::int64_t>(pid.value()) : std::nullopt);
    };
    gate.ask = [&bus](QObject* scope, milliseconds within, std::function<void(Answer)> answered) {
        const QDBusMessage show =
            QDBusMessage::createMethodCall(MireloBus::service, MireloBus::path, MireloBus::instanceInterface, "Show");
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(show, static_cast<int>(within.count())), scope);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, scope,
                         [answered = std::move(answered)](QDBusPendingCallWatcher* call) {
                             call->deleteLater();
                             const QDBusPendingReply<bool> reply = *call;
                             // An owner still starting has not exported its object yet, and one
                             // that has just died still holds the name until the bus notices.
                             if (reply.isError())
                                 answered(Answer::notThere);
                             else
                                 answered(reply.value() ? Answer::quitting : Answer::shown);
                         });
    };
    return gate;
}

// Asks the first of `channels` that someone listens at; notThere when none does.
void askChannelsInTurn(QObject* scope, std::vector<std::filesystem::path> channels, std::function<void(Answer)> answered) {
    if (channels.empty()) {
        QTimer::singleShot(0, scope, [answered = std::move(answered)] { answered(Answer::notThere); });
        return;
    }
    const auto channel = channels.front();
    channels.erase(channels.begin());
    new InstanceQuestion(
        channel,
        [scope, rest = std::move(channels), answered = std::move(answered)](InstanceQuestion::Answer answer) mutable {
            if (answer == InstanceQuestion::Answer::unreachable) {
                askChannelsInTurn(scope, std::move(rest), std::move(answered));
                return;
            }
            answered(answer == InstanceQuestion::Answer::shown ? Answer::shown : Answer::quitting);
        },
        scope);
}

// The lock in the support folder. Where no lock can be had there, nothing keeps a second start
// off the folder: without the session bus the run does not start; on the bus, whose name keeps
// one per session, it goes on (it says so).
Gate lockGate(InstanceLock& lock, const Wait& wait, bool onBus) {
    Gate gate;
    gate.what = lock.file().string();
    gate.take = [&lock, &wait, onBus] {
        switch (lock.tryTake()) {
            case InstanceLock::Attempt::taken:
                if (!lock.shortfall().empty()) wait.log("app: the instance lock: " + lock.shortfall());
                return GateTake::held;
            case InstanceLock::Attempt::heldElsewhere: return GateTake::waiting;
            case InstanceLock::Attempt::unavailable: break;
        }
        if (onBus) {
            wait.log("app: the instance lock " + lock.file().string() + " cannot be taken: " + lock.problem() +
                     " — starting without it; the session bus keeps one Mirelo in this session, but not one in "
                     "another session on this support folder");
            return GateTake::held;
        }
        wait.say("the instance lock " + lock.file().string() + " cannot be taken: " + lock.problem() +
                     " — without it and without a session bus nothing keeps a second Mirelo off this support folder, "
                     "so Mirelo does not start; remove that file, or make the folder one where it can be locked, "
                     "then start Mirelo again",
                 "Mirelo did not start");
        return GateTake::refused;
    };
    gate.holder = [&lock] {
        const auto holder = lock.holder();
        return holder.pid ? std::to_string(*holder.pid) : std::string();
    };
    gate.holderText = [&lock] {
        const auto pid = lock.holder().pid;
        return processText(pid ? std::optional<std::int64_t>(*pid) : std::nullopt);
    };
    gate.ask = [&lock](QObject* scope, milliseconds, std::function<void(Answer)> answered) {
        // The holder answers at the channel named after the folder; one of an earlier version
        // at the channel the file names.
        std::vector<std::filesystem::path> channels;
        try {
            channels.push_back(InstanceChannel::socketFor(lock.folder()));
        } catch (const std::exception&) {
        }
        if (const auto named = lock.holder().channel; named && (channels.empty() || channels.front() != *named))
            channels.push_back(*named);
        askChannelsInTurn(scope, std::move(channels), std::move(answered));
    };
    return gate;
}

}  // namespace

SingleInstance::Claim SingleInstance::claim(QDBusConnection bus, InstanceLock& lock, const Options& options) {
    Wait wait(options);
    bool onBus = bus.isConnected();
    if (!onBus) {
        wait.log("intents: no session bus — session verbs are unavailable");
    } else {
        const auto asked = bus.interface()->registerService(MireloBus::service, QDBusConnectionInterface::QueueService,
                                                           QDBusConnectionInterface::DontAllowReplacement);
        if (!asked.isValid()) {
            wait.log("intents: could not ask for " + std::string(MireloBus::service) + " — " +
                     asked.error().message().toStdString());
            onBus = false;
        } else if (asked.value() != QDBusConnectionInterface::ServiceRegistered) {
            if (const auto end = wait.through(nameGate(bus))) {
                // The notification of a give-up is on its way to the server before this run
                // ends: a later call on the same connection is answered only after it.
                if (end->outcome == Outcome::gaveUp && bus.isConnected()) holdsName(bus);
                return *end;
            }
            if (!bus.isConnected()) {
                wait.log("intents: the session bus went away — session verbs are unavailable");
                onBus = false;
            }
        }
    }
    if (const auto end = wait.through(lockGate(lock, wait, onBus))) {
        if (end->outcome == Outcome::gaveUp && onBus && bus.isConnected()) holdsName(bus);
        return *end;
    }
    return Claim{onBus ? Outcome::primary : Outcome::alone, 0};
}

int SingleInstance::exitStatus(const Claim& claim) {
    switch (claim.outcome) {
        case Outcome::interrupted: return 128 + claim.signal;
        case Outcome::gaveUp: return gaveUpStatus;
        case Outcome::refused: return refusedStatus;
        case Outcome::primary:
        case Outcome::alone:
        case Outcome::handedOver: break;
    }
    return 0;
}

std::chrono::milliseconds SingleInstance::giveUpAfter(const platform::foundation::Environment& env) {
    if (const auto value = env.nonEmpty("MIRELO_INSTANCE_WAIT")) {
        char* end = nullptr;
        const double seconds = std::strtod(value->c_str(), &end);
        if (end && *end == '\0' && std::isfinite(seconds) && seconds > 0 && seconds < 86400)
            return std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(seconds * 1000)));
    }
    return longestWait;
}

}  // namespace mirelo
