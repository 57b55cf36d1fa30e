/*
 * Launches the program with chosen environment variables or arguments and judges which path it
 * took from its exit status, output, log and files left behind. Two tests set MIRELO_ICONS beside
 * another variable, so that a missing image shows the other one won.
 */
#include "BinaryFixture.h"

#include "app/diagnostics/DiarizeCheck.h"

namespace mirelo::testing {
namespace {

using Reason = ChildProcess::TerminationReason;

TEST_F(BinaryFixture, PrintLogWinsOverIconsPrintingTheTailAndDrawingNothing) {
    std::filesystem::create_directories(logFile().parent_path());
    // The temporary stream closes at the end of this statement, so the log is complete on disk
    // before the program starts.
    std::ofstream(logFile()) << "2026-03-05T14:07:09Z  a\n2026-03-05T14:07:10Z  b\n2026-03-05T14:07:11Z  c\n";
    const auto sheet = dir.path() / "icons.png";
    const auto outcome = run({}, {{"MIRELO_PRINT_LOG", "+3"}, {"MIRELO_ICONS", sheet.string()}});
    EXPECT_EQ(outcome.reason, Reason::exit);
    EXPECT_EQ(outcome.terminationStatus, 0);
    EXPECT_EQ(outcome.standardOutput,
              logFile().string() + "\n2026-03-05T14:07:09Z  a\n2026-03-05T14:07:10Z  b\n2026-03-05T14:07:11Z  c\n");
    EXPECT_FALSE(std::filesystem::exists(sheet));
}

TEST_F(BinaryFixture, AnEmptyDiarizeValueRunsThatCheckWithAnEmptyPath) {
    const auto sheet = dir.path() / "icons.png";
    const auto outcome = run({}, {{"MIRELO_DIARIZE", ""}, {"MIRELO_ICONS", sheet.string()}});
    EXPECT_EQ(outcome.reason, Reason::exit);
    // The expected status comes from running the same check in the test process, so no fixed
    // number is tied to an empty path.
    EXPECT_EQ(outcome.terminationStatus, DiarizeCheck::perform(""));
    // A variable set to nothing still counts as set, and still goes before the icons.
    EXPECT_FALSE(std::filesystem::exists(sheet));
    EXPECT_FALSE(logged("app: no display"));  // no normal launch happened
}

TEST_F(BinaryFixture, AnUndecodableNamedSettingsFileStopsTheProgram) {
    const auto bad = dir.path() / "bad.json";
    // The JSON stops after the colon, so the file exists and can be opened but does not parse.
    std::ofstream(bad) << "{ \"autoRecordOnMicActivation\": ";
    const auto outcome = run({}, {{"MIRELO_CONFIG", bad.string()}});
    EXPECT_EQ(outcome.reason, Reason::exit);
    EXPECT_EQ(outcome.terminationStatus, 1);
    EXPECT_NE(outcome.standardError.find(bad.string()), std::string::npos) << outcome.standardError;
    // Started from a menu there is no terminal: the log says it too.
    EXPECT_TRUE(logged("app: the settings file named by MIRELO_CONFIG could not be read \u2014 " +
                       outcome.standardError.substr(0, outcome.standardError.find('\n'))))
        << log();
}

TEST_F(BinaryFixture, AnUnknownArgumentIsRefusedWithTheUsage) {
    const auto outcome = run({"--start"});
    EXPECT_EQ(outcome.terminationStatus, 64);
    EXPECT_NE(outcome.standardError.find("usage: mirelo list-sessions"), std::string::npos);
}

}  // namespace
}  // namespace mirelo::testing
