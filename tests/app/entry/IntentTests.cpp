/*
 * Runs the session intents and the profile query against an AppController whose settings and
 * routing.json live in a temporary directory, then sends the same verbs over a private D-Bus bus.
 * Profiles written by the fixture are read back through the query or the intents, and the results
 * are checked as dialogs, errors, session state and log lines. The controller keeps its session
 * from one call to the next, so the order of calls within a test matters. In the bus tests the
 * adaptor answers on the test's own thread, so a request is served only while that thread waits.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <atomic>
#include <sstream>
#include <thread>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/controller/ControllerTestSupport.h"
#include "app/intents/EndSessionIntent.h"
#include "app/intents/MireloBus.h"
#include "app/intents/RequestDeadline.h"
#include "app/intents/SessionIntentError.h"
#include "app/intents/SessionProfileQuery.h"
#include "app/intents/SessionVerb.h"
#include "app/intents/SessionVerbRunner.h"
#include "app/intents/SessionsAdaptor.h"
#include "app/intents/StartSessionIntent.h"
#include "core/config/ConfigStoreError.h"
#include "core/config/RoutingStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Json.h"
#include "support/PrivateBus.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using namespace mirelo::testing;

SessionProfile profile(std::string id, std::string name) {
    SessionProfile p;
    p.id = std::move(id);
    p.name = std::move(name);
    return p;
}

// Settings naming a knowledge root of the test's own, whose routing.json holds three profiles.
class SessionsFixture : public ::testing::Test {
protected:
    // The settings and routing.json are in place before any test body runs; the controller is not
    // built here, so a test can still rewrite either file before first using it.
    SessionsFixture() {
        env.set("HOME", (dir.path() / "home").string());
        env.set("XDG_DATA_HOME", (dir.path() / "data").string());
        env.set("MIRELO_CONFIG", config.string());
        env.set("MIRELO_FAKE_INPUTS", "none");
        writeConfig(config, testConfig(root, dir.path() / "context.json"));
        writeProfiles({profile("standup", "Daily standup"), profile("retro", "Retro"), profile("one", "1:1")});
    }

    // Saves a fresh RoutingConfig over the old file, so the list given replaces the earlier
    // profiles rather than adding to them.
    void writeProfiles(std::vector<SessionProfile> profiles) {
        RoutingConfig routing;
        routing.sessions = std::move(profiles);
        RoutingStore(root).save(routing);
    }

    // Builds the controller on first use and returns the same one afterwards, so a session started
    // by one intent is still there for the next. The options keep a pointer to env, which
    // therefore has to outlive the controller.
    AppController& controller() {
        if (!controller_) {
            auto options = testOptions(dir.path(), log);
            options.configFile = config;
            options.environment = &env;
            controller_ = std::make_unique<AppController>(options);
        }
        return *controller_;
    }

    // Declared first because config, root and noServer are initialized from its path, and members
    // are initialized in declaration order.
    TempDir dir;
    std::filesystem::path config = dir.path() / "config.json";
    std::filesystem::path root = dir.path() / "notes";
    platform::foundation::FixedEnvironment env;
    // Points PulseAudio clients at a socket path inside the temporary directory, where the fixture
    // creates no server.
    ScopedEnv noServer{"PULSE_SERVER", "unix:" + (dir.path() / "no-pulse").string()};
    LogLines log;
    // Declared last so that it is destroyed first, while the environment, the log and the
    // directory it was given still exist.
    std::unique_ptr<AppController> controller_;
};

std::vector<std::string> ids(const std::vector<SessionProfileEntity>& entities) {
    std::vector<std::string> out;
    for (const auto& e : entities) out.push_back(e.id);
    return out;
}

TEST_F(SessionsFixture, QueriesFollowRoutingJsonOrderAndReadItAfresh) {
    const SessionProfileQuery query(env);
    EXPECT_EQ(query.suggestedEntities(),
              (std::vector<SessionProfileEntity>{{"standup", "Daily standup"}, {"retro", "Retro"}, {"one", "1:1"}}));
    // The answer comes in file order, not in the order asked: "one" is asked for first but
    // returned after "standup". Ids match by exact case, so "Standup" finds nothing, and unknown
    // ids are dropped without an error.
    EXPECT_EQ(ids(query.entities({"one", "Standup", "standup", "gone"})), (std::vector<std::string>{"standup", "one"}));
    EXPECT_TRUE(query.entities({"gone", ""}).empty());

    // The query object made above is used again after this rewrite, so a list cached at
    // construction or at the first call would fail the next check.
    writeProfiles({profile("retro", "Retro")});
    EXPECT_EQ(ids(query.suggestedEntities()), std::vector<std::string>{"retro"});
}

TEST_F(SessionsFixture, AnUndecodableNamedSettingsFileStopsTheQuery) {
    // The file exists but does not parse. The query has to throw rather than carry on as if no
    // settings had been named.
    std::ofstream(config, std::ios::trunc) << "{ not json";
    EXPECT_THROW(SessionProfileQuery(env).profiles(), ConfigStoreError);
}

// A routing.json the verbs cannot read is described in words: where its text goes wrong, that
// it is empty or that it holds no object, never the JSON library's own message. Every cut of a
// real file, and every byte of it replaced by one that breaks it, is tried.
TEST_F(SessionsFixture, AnUnreadableRoutingJsonIsDescribedInWords) {
    const std::filesystem::path file = RoutingStore(root).fileURL();
    const std::string whole = platform::foundation::FileIO::read(file);
    // Inputs for each kind of wording: empty, blank, valid JSON whose top level is an array,
    // string or number, and an object broken inside.
    std::vector<std::string> broken = {"", "  \n", "[1, 2]", "\"text\"", "42", "{\"sessions\": [}"};
    // Cuts start at 1 because the empty text is already listed, and end at least two characters
    // short, so a text lacking just its last character is not tried. A file of 10 characters gives
    // cuts of 1, 4 and 7.
    for (std::size_t cut = 1; cut + 1 < whole.size(); cut += 3) broken.push_back(whole.substr(0, cut));
    for (std::size_t at = 0; at < whole.size(); at += 5) {
        std::string changed = whole;
        // Steps of five alternate between even and odd offsets, so both replacements get used: '@'
        // at 0, '}' at 5, '@' at 10.
        changed[at] = at % 2 ? '}' : '@';
        broken.push_back(changed);
    }
    for (const std::string& text : broken) {
        platform::foundation::FileIO::write(file, text);
        std::string message;
        try {
            // Only SessionIntentError is caught, so any other exception type, such as one from the
            // JSON library, escapes and fails the test.
            SessionProfileQuery(env).profiles();
            continue;  // a change that still reads (a brace inside a name) is no case here
        } catch (const SessionIntentError& error) {
            message = error.what();
        }
        SCOPED_TRACE(text);
        // A search from the right limited to position 0 can match only at the start, so this tests
        // for a prefix.
        EXPECT_EQ(message.rfind("routing.json could not be read (it ", 0), 0u) << message;
        EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
        EXPECT_EQ(message.find("parse_error"), std::string::npos) << message;
        const bool blank = text.find_first_not_of(" \n") == std::string::npos;
        const bool json = platform::foundation::JsonText::tryParse(text).has_value();
        // Blank has to be tested first, since blank text does not parse either and would otherwise
        // be expected to be called invalid. Text that parses and was still refused, such as 42,
        // must be a non-object. The last wording stops before the line number, which differs from
        // case to case.
        const std::string why = blank  ? "it is empty"
                                : json ? "it holds JSON, but not an object of settings"
                                       : "it is not valid JSON (the text goes wrong at line ";
        EXPECT_NE(message.find(why), std::string::npos) << message;
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    }
}

TEST_F(SessionsFixture, StartSessionDialogs) {
    struct Case {
        std::optional<std::string> label;
        std::string dialog;
    };
    // A missing label and an empty one both fall back to the profile's name. Any other label is
    // spoken as given, without trimming: "Started " followed by "  Sprint 12 " and a full stop
    // yields three spaces in the middle and one before the stop.
    for (const Case& c : std::vector<Case>{{std::nullopt, "Started Daily standup."},
                                            {"", "Started Daily standup."},
                                            {"  Sprint 12 ", "Started   Sprint 12 ."}}) {
        const StartSessionIntent intent{{"standup", "Daily standup"}, c.label, false};
        EXPECT_EQ(intent.perform(controller()), c.dialog);
        ASSERT_TRUE(controller().sessions().active());
        EXPECT_TRUE(controller().sessions().active()->isRunning());
        EXPECT_EQ(controller().recorder(), nullptr);
        // Without this the next case would find a session running, and its dialog would begin with
        // "Ended Daily standup."
        EndSessionIntent().perform(controller());
    }
}

TEST_F(SessionsFixture, StartingAnotherSessionEndsTheRunningOne) {
    StartSessionIntent{{"standup", "Daily standup"}, std::nullopt, false}.perform(controller());
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((StartSessionIntent{{"retro", "Retro"}, std::nullopt, false}.perform(controller())),
              "Ended Daily standup. Started Retro.");
    EXPECT_EQ(controller().sessions().active()->profileID, "retro");
    EXPECT_TRUE(controller().sessions().active()->isRunning());
    EXPECT_EQ(controller().sessions().profile()->id, "retro");
    EXPECT_TRUE(log.contains("session: started 'retro'"));
}

// Starting the same profile again while its labelled session runs says that the labelled one
// ended, and a recording counted by the ended session is not counted again by the new one.
TEST_F(SessionsFixture, ASecondStartSaysWhichSessionItEndedAndCountsARecordingOnce) {
    StartSessionIntent{{"standup", "Daily standup"}, "Sprint 12", false}.perform(controller());
    const platform::foundation::Uuid live = platform::foundation::Uuid::random();
    // Counts the recording towards the labelled session, which makes it the one recording in the
    // log line checked after the second start.
    controller().sessions().noteActivity(live);
    EXPECT_EQ((StartSessionIntent{{"standup", "Daily standup"}, std::nullopt, false}.perform(controller())),
              "Ended Sprint 12. Started Daily standup.");
    EXPECT_TRUE(log.contains("session: 'standup' ended (explicit) with 1 recording"));
    controller().sessions().noteActivity(live);  // the next heartbeat of the same recording
    const platform::foundation::Uuid next = platform::foundation::Uuid::random();
    controller().sessions().noteActivity(next);
    // The repeated id was noted after the new session began, yet only the new id is listed: a
    // recording belongs to the session that counted it first.
    EXPECT_EQ(controller().sessions().active()->recordingIDs, std::vector<platform::foundation::Uuid>{next});
    EXPECT_EQ(EndSessionIntent().perform(controller()), "Ended Daily standup.");
    EXPECT_TRUE(log.contains("session: 'standup' ended (explicit) with 1 recording"));
    // The check above would also be met by the first session's line, which reads the same. Two
    // matches prove that the second session logged its own end, also with one recording.
    EXPECT_EQ(log.count("ended (explicit) with 1 recording"), 2);
}

TEST_F(SessionsFixture, AProfileGoneFromRoutingJsonIsAskedForAgain) {
    writeProfiles({profile("retro", "Retro")});
    try {
        // Recording is asked for here, so the check below that there is no recorder shows that the
        // missing profile stops the start before any capture.
        StartSessionIntent{{"standup", "Daily standup"}, std::nullopt, true}.perform(controller());
        FAIL() << "no error";
    } catch (const SessionIntentError& error) {
        EXPECT_EQ(error.kind(), SessionIntentError::Kind::sessionMissing);
        // The message names the profile by its id, not by the display name the intent carries.
        EXPECT_STREQ(error.what(), "There is no session \"standup\" in routing.json.");
    }
    EXPECT_FALSE(controller().sessions().active());
    EXPECT_EQ(controller().recorder(), nullptr);
    EXPECT_TRUE(log.contains("session: no profile 'standup' in routing.json"));
}

TEST_F(SessionsFixture, EndSessionEndsTheRunningSessionOnce) {
    EXPECT_EQ(EndSessionIntent().perform(controller()), "No session is running.");
    // A labelled session is named by its label, as its start named it.
    StartSessionIntent{{"one", "1:1"}, "with Ana", false}.perform(controller());
    EXPECT_EQ(EndSessionIntent().perform(controller()), "Ended with Ana.");
    // An ended session stays available through active(), so code that wants to know whether one is
    // running must also ask isRunning().
    ASSERT_TRUE(controller().sessions().active());
    EXPECT_FALSE(controller().sessions().active()->isRunning());
    EXPECT_EQ(EndSessionIntent().perform(controller()), "No session is running.");
}

// A request of a caller that gives up at its deadline, taken up by the app only after it (its
// main thread held up meanwhile), is not carried out: it is answered as expired and starts or
// ends nothing. One taken up in time is carried out as without a deadline.
TEST_F(SessionsFixture, ARequestTakenUpAfterItsCallerGaveUpIsNotCarriedOut) {
    PrivateBus bus;
    // App and caller get separate named connections, so the requests really pass through the bus.
    // Qt keeps named connections until they are disconnected, hence the calls at the end of the
    // test.
    auto app = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("intents-app"));
    QObject host;
    SessionsAdaptor::registerTypes();
    // The adaptor is a child of host, which deletes it; host has to stay alive for as long as
    // requests are to be answered.
    new SessionsAdaptor(&host, controller(), app, env);
    ASSERT_TRUE(app.registerObject(MireloBus::path, &host, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(app.registerService(MireloBus::service));
    auto caller = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("intents-caller"));
    const auto ask = [&](const char* method, const QVariantList& arguments, RequestDeadline deadline) {
        auto message = QDBusMessage::createMethodCall(MireloBus::service, MireloBus::path, MireloBus::sessionsInterface,
                                                      QString::fromLatin1(method));
        message.setArguments(arguments);
        // The deadline goes last, after the verb's own arguments. It must be appended after
        // setArguments, which replaces the whole list.
        message << qulonglong(deadline.milliseconds);
        // Caller and app share this thread, so a blocking call would hold up the very loop that
        // has to produce the answer.
        return caller.asyncCall(message);
    };
    const QVariantList standup{QStringLiteral("standup"), QString(), false};
    const auto answer = [&](QDBusPendingCall call) {
        EXPECT_TRUE(waitFor([&] { return call.isFinished(); }));
        return call.reply();
    };

    const auto inTime = answer(ask("StartSessionBefore", standup, RequestDeadline::in(std::chrono::seconds(30))));
    EXPECT_EQ(inTime.arguments().value(0).toString(), "Started Daily standup.");
    ASSERT_TRUE(controller().sessions().active());
    EXPECT_EQ(controller().sessions().active()->profileID, "standup");

    const QVariantList retro{QStringLiteral("retro"), QStringLiteral("Late"), false};
    // Carrying out either late request would show: the start would replace "standup" with "retro",
    // and the end would stop it.
    for (const char* method : {"StartSessionBefore", "EndSessionBefore"}) {
        SCOPED_TRACE(method);
        const auto deadline = RequestDeadline::in(std::chrono::milliseconds(100));
        auto late = ask(method, std::string(method) == "EndSessionBefore" ? QVariantList{} : retro, deadline);
        // The main thread does not turn until the caller has given up.
        while (!deadline.passed()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // This wait is the first to turn the event loop since the request was sent, so the adaptor
        // meets it with its deadline already passed.
        const auto reply = answer(late);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), MireloBus::expiredError);
        // The session started in time runs on, untouched.
        ASSERT_TRUE(controller().sessions().active());
        EXPECT_TRUE(controller().sessions().active()->isRunning());
        EXPECT_EQ(controller().sessions().active()->profileID, "standup");
    }
    EXPECT_FALSE(log.contains("session: started 'retro'"));
    app.unregisterService(MireloBus::service);
    QDBusConnection::disconnectFromBus(QStringLiteral("intents-caller"));
    QDBusConnection::disconnectFromBus(QStringLiteral("intents-app"));
}

// Once the program is quitting a session verb starts nothing, with a recording or without: the
// verb says why and fails, so the meeting being carried forward stays one with what follows.
TEST_F(SessionsFixture, NoSessionStartsWhileTheProgramQuits) {
    PrivateBus bus;
    // The runner's options carry no bus address, so the verb finds the private bus through the
    // environment variable.
    const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.address());
    auto app = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("quitting-app"));
    QObject host;
    SessionsAdaptor::registerTypes();
    new SessionsAdaptor(&host, controller(), app, env);
    ASSERT_TRUE(app.registerObject(MireloBus::path, &host, QDBusConnection::ExportAdaptors));
    ASSERT_TRUE(app.registerService(MireloBus::service));
    // The callback holds its own share of the flag, so it can still run if a failed assertion has
    // already left the test.
    auto over = std::make_shared<bool>(false);
    controller().prepareForRelaunch([over] { *over = true; });
    ASSERT_TRUE(waitFor([&] { return *over; }));

    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"start-session", "standup"}, {"start-session", "retro", "--label", "Late", "--no-record"}}) {
        SCOPED_TRACE(words.back());
        std::ostringstream out, err;
        SessionVerbRunner::Options options;
        options.out = &out;
        options.err = &err;
        options.executable = "/bin/false";  // never started: the app owns the name
        // The verb blocks on its call while the app answers on this thread.
        std::atomic<int> status{-1};
        std::thread verb([&] { status = SessionVerbRunner::run(SessionVerb::parse(words), options); });
        // The loop has to turn before the join, or the verb would wait for an answer that this
        // thread could not give. A failure here must not leave the test either, because destroying
        // a thread that is not joined ends the process.
        EXPECT_TRUE(waitFor([&] { return status != -1; }));
        verb.join();
        EXPECT_EQ(status, 1);
        // The streams are read only after the join, when the verb's thread can no longer be
        // writing to them.
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "Mirelo is quitting, so the session was not started: start it again once Mirelo runs.\n");
        EXPECT_FALSE(controller().sessions().active());
        EXPECT_FALSE(controller().recorder());
        // Looks for a capture still being started as well, which the recorder check alone might
        // not show.
        EXPECT_FALSE(controller().startingCapture());
    }
    app.unregisterService(MireloBus::service);
    QDBusConnection::disconnectFromBus(QStringLiteral("quitting-app"));
}

}  // namespace
}  // namespace mirelo
