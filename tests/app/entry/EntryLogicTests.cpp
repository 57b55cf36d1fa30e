/*
 * Exercises the decisions taken when the program starts: which mode the environment selects, how
 * much of the log is printed, how an unreadable settings file is reported, and how session verbs
 * are parsed. The input is fed in directly, through FixedEnvironment, files in a TempDir or
 * argument lists, and the result is compared with literal text or values. The cases for the
 * settings alert work with real Qt message boxes, so they need a QApplication to exist.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/entry/LaunchDispatch.h"
#include "app/entry/LogTail.h"
#include "app/entry/SettingsFileAlert.h"
#include "app/intents/SessionVerb.h"
#include "app/intents/SessionVerbError.h"
#include "core/config/ConfigStore.h"
#include "core/config/ConfigStoreError.h"
#include "engine/support/Log.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::foundation::FileIO;
using platform::foundation::FixedEnvironment;
using Mode = LaunchDispatch::Mode;

struct DispatchCase {
    std::map<std::string, std::string> env;
    Mode mode;
    std::string value;
    // Expected answer of isProbe for the same environment; it is false for the normal, captureDocs
    // and icons rows.
    bool probe;
};

TEST(LaunchDispatch, FirstPresentVariableWinsWithItsValueUnchanged) {
    // A map sorts its keys, so the order within a row means nothing and precedence has to come
    // from choose itself. It is not alphabetical either: MIRELO_PRINT_LOG beats MIRELO_ICONS. A
    // variable set to the empty string still counts as present, as the row where an empty
    // MIRELO_CAPTURE_DOCS beats MIRELO_ICONS shows.
    const std::vector<DispatchCase> cases{
        {{}, Mode::normal, "", false},
        {{{"MIRELO_SHOW", "settings"}}, Mode::normal, "", false},
        {{{"MIRELO_PRINT_LOG", "5"}, {"MIRELO_ICONS", "/tmp/x.png"}}, Mode::printLog, "5", true},
        {{{"MIRELO_ICONS", "/tmp/x.png"}, {"MIRELO_CAPTURE_DOCS", ""}}, Mode::captureDocs, "", false},
        {{{"MIRELO_DIARIZE", ""}, {"MIRELO_ICONS", "/tmp/x.png"}}, Mode::diarize, "", true},
        {{{"MIRELO_LIVEDIARIZE", " a b.wav "}, {"MIRELO_MLX", "1"}}, Mode::liveDiarize, " a b.wav ", true},
        {{{"MIRELO_SELFCHECK", "0"}, {"MIRELO_DIARIZE", "x"}}, Mode::selfCheck, "0", true},
        {{{"MIRELO_ICONS", "sheet.png"}}, Mode::icons, "sheet.png", false},
        {{{"MIRELO_MLX", ""}}, Mode::mlx, "", true},
    };
    for (const auto& c : cases) {
        const FixedEnvironment env(c.env);
        const auto choice = LaunchDispatch::choose(env);
        // The name printed on failure is the alphabetically first key, not necessarily the winning
        // one.
        EXPECT_EQ(choice.mode, c.mode) << c.env.size() << " variables, first " << (c.env.empty() ? "" : c.env.begin()->first);
        EXPECT_EQ(choice.value, c.value);
        EXPECT_EQ(LaunchDispatch::isProbe(env), c.probe);
    }
}

TEST(LogTail, CountReadsASignedDecimalElseTwoHundred) {
    // The whole text has to be a number: a space on either side, a lone sign, a hex prefix or a
    // full-width digit gives 200. Both ends of the 64-bit range are accepted, and one past the
    // maximum falls back to 200 instead of being clamped.
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"", 200},    {"abc", 200}, {"0", 0},     {"1", 1},
        {"+3", 3},    {"-2", -2},   {"+", 200},   {" 3", 200},
        {"3 ", 200},  {"0x10", 200}, {"１", 200}, {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},       {"9223372036854775808", 200},
    };
    for (const auto& [value, n] : cases) EXPECT_EQ(LogTail::count(value), n) << '"' << value << '"';
}

class LogTailRender : public ::testing::Test {
protected:
    void SetUp() override {
        // The stream closes when SetUp returns, so the text is on disk before a test renders it.
        // With 250 lines the file is longer than the fallback of 200, which makes the cut visible.
        std::ofstream out(log);
        for (int i = 1; i <= 250; ++i) out << "2026-03-05T14:07:09Z  line " << i << '\n';
    }
    std::string tail(const std::string& value) const { return LogTail::render(log, LogTail::count(value)); }

    testing::TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::filesystem::path log = dir.path() / "Mirelo.log";
};

TEST_F(LogTailRender, PrintsThePathThenTheLastNLines) {
    const std::string path = log.string() + "\n";
    EXPECT_EQ(tail("+3"), path + "2026-03-05T14:07:09Z  line 248\n2026-03-05T14:07:09Z  line 249\n"
                                 "2026-03-05T14:07:09Z  line 250\n");
    EXPECT_EQ(tail("1"), path + "2026-03-05T14:07:09Z  line 250\n");
    // Zero and negative counts select no lines, which leaves the path line followed by one empty
    // line.
    EXPECT_EQ(tail("0"), path + "\n");
    EXPECT_EQ(tail("-2"), path + "\n");
    for (const char* fallback : {"", "abc"}) {
        const std::string out = tail(fallback);
        // 200 lines: 51 to 250.
        EXPECT_TRUE(out.starts_with(path + "2026-03-05T14:07:09Z  line 51\n")) << fallback;
        EXPECT_TRUE(out.ends_with("line 250\n")) << fallback;
        // 201 newlines are the path line plus 200 log lines.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 201) << fallback;
    }
    // Asking for more lines than exist gives the whole file after the path line.
    EXPECT_EQ(tail("300").substr(path.size()), FileIO::read(log));
}

TEST_F(LogTailRender, EmptyLinesCountAndATornLastLineIsALine) {
    std::ofstream(log, std::ios::trunc) << "a\n\nb\ntorn";
    const std::string path = log.string() + "\n";
    // The lines are "a", "", "b" and "torn"; the last three start with the empty one, and the torn
    // line gains a newline on output.
    EXPECT_EQ(tail("3"), path + "\nb\ntorn\n");
    EXPECT_EQ(tail("9"), path + "a\n\nb\ntorn\n");
}

TEST_F(LogTailRender, AMissingOrUndecodableLogHasNoPieces) {
    // The bytes ff and fe never occur in UTF-8. One bad line empties the whole tail, so even
    // "fine" is not printed.
    std::ofstream(log, std::ios::trunc) << "fine\n\xff\xfe broken\n";
    EXPECT_EQ(tail("5"), log.string() + "\n\n");
    const auto missing = dir.path() / "none.log";
    EXPECT_EQ(LogTail::render(missing, 5), missing.string() + "\n\n");
}

// With a display the user is told in a message box, which stops the start until it is closed;
// standard error and the log hold the same text.
TEST(SettingsFileAlert, TellsStandardErrorTheLogAndTheScreen) {
    const std::string text = "The settings file /tmp/x/config.json could not be read.";
    QString shown;
    QTimer closer;
    // report blocks while its modal box is open, so the box can only be inspected and closed from
    // a timer that fires inside the box's own event loop. The timer therefore has to run before
    // report is called, and it repeats until a box is active.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), SettingsFileAlert::title);
        EXPECT_TRUE(box->informativeText().contains("MIRELO_CONFIG"));
        box->close();
    });
    closer.start(10);
    std::ostringstream errors;
    SettingsFileAlert::report(text, true, errors);
    // shown is filled only by the timer, so this also proves that a box came up.
    EXPECT_EQ(shown.toStdString(), text);
    EXPECT_EQ(errors.str(), text + "\n");
    // The log may hold other entries, so the message is searched for and not compared whole.
    std::ifstream log(Log::fileURL());
    const std::string logged((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(logged.find("app: the settings file named by MIRELO_CONFIG could not be read \u2014 " + text),
              std::string::npos)
        << logged;
}

// The box that a broken MIRELO_CONFIG file brings up names the file and says in words what is
// wrong with it: no type name of the code, no exception id of the JSON library.
TEST(SettingsFileAlert, SaysInWordsWhatIsWrongWithTheFile) {
    const testing::TempDir dir;
    const auto file = dir / "config.json";
    FileIO::write(file, "{\n  \"recentsLimit\": 5\n  \"archiveCodec\": \"aac\"\n}\n");
    FixedEnvironment env{{"MIRELO_CONFIG", file.string()}};
    std::string message;
    try {
        ConfigStore(std::nullopt, env).load();
    } catch (const ConfigStoreError& error) {
        message = error.what();
    }
    // The box is only built and read, so no timer has to close it. Had load not thrown, message
    // would be empty and the comparison would fail.
    const auto box = SettingsFileAlert::make(message);
    const std::string shown = box->text().toStdString();
    EXPECT_EQ(shown, "MIRELO_CONFIG names the settings file " + file.string() +
                         ", which Mirelo cannot read: it is not valid JSON (the text goes wrong at line 3, column 16). "
                         "Refusing to fall back to the default library.");
    for (const char* jargon : {"AppConfig", "json.exception", "parse_error"})
        EXPECT_EQ(shown.find(jargon), std::string::npos) << jargon;
}

TEST(SessionVerb, ParsesTheThreeVerbs) {
    const auto start = SessionVerb::parse({"start-session", "standup", "--label", "Sprint 12", "--no-record"});
    EXPECT_EQ(start.kind, SessionVerb::Kind::startSession);
    EXPECT_EQ(start.profileID, "standup");
    EXPECT_EQ(start.label, "Sprint 12");
    EXPECT_FALSE(start.startRecording);

    // An empty label is a value like any other: --label takes the "" and leaves standup as the
    // profile, whichever comes first.
    const auto plain = SessionVerb::parse({"start-session", "--label", "", "standup"});
    EXPECT_EQ(plain.profileID, "standup");
    EXPECT_EQ(plain.label, "");
    EXPECT_TRUE(plain.startRecording);

    EXPECT_EQ(SessionVerb::parse({"list-sessions"}).kind, SessionVerb::Kind::listSessions);
    EXPECT_EQ(SessionVerb::parse({"end-session"}).kind, SessionVerb::Kind::endSession);
}

TEST(SessionVerb, RefusesWhatItCannotRead) {
    // In order: no profile, two profiles, an option without its value, an unknown option, extra
    // arguments to verbs that take none, and an unknown verb.
    const std::vector<std::vector<std::string>> bad{
        {"start-session"},
        {"start-session", "a", "b"},
        {"start-session", "a", "--label"},
        {"start-session", "a", "--record"},
        {"end-session", "now"},
        {"list-sessions", "--all"},
        {"sessions"},
    };
    for (const auto& arguments : bad) {
        EXPECT_THROW(SessionVerb::parse(arguments), SessionVerbError) << arguments.front();
    }
    // Reads the message only; that these arguments throw at all is established by the first row
    // above.
    try {
        SessionVerb::parse({"start-session"});
    } catch (const SessionVerbError& error) {
        EXPECT_NE(std::string(error.what()).find("usage: mirelo list-sessions"), std::string::npos);
    }
}

}  // namespace
}  // namespace mirelo
