/*
 * Runs the diarization check from start to finish and compares its printed lines and exit status
 * with what each input should give. The tests hand options to DiarizeCheck::perform, mostly
 * through run(), which collects the output in the fixture's shared stream. Some leave the real
 * batch diarizer in place, with or without models, and others replace it with scripted spans to
 * pin down formatting and configuration. A test that runs the check more than once has to empty
 * the stream in between. Status 0 means the diarizer answered, 1 that the path leads nowhere and 3
 * that the diarizer failed.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CheckLines.h"
#include "DiarizerTestBed.h"
#include "app/diagnostics/DiarizeCheck.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/AudioTools.h"
#include "support/ImplausibleRateFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using namespace mirelo::testing;
using platform::foundation::FixedEnvironment;
namespace fs = std::filesystem;

namespace {

using Result = platform::speech::TranscriptionResult;

// A port on 127.0.0.1 that nothing listens on.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which makes bind pick a free one; getsockname then reads back which it
    // was. The socket never listens, so a connection to that port is refused.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

class DiarizeCheckRun : public DiarizationCheckTest {
protected:
    // A short file to check when the diarizer and transcriber are scripted.
    fs::path tone() const {
        // Written on the first call and reused afterwards, so a test may call tone() in a loop.
        // The file is one second of 16 kHz mono sound.
        const fs::path file = bed.temp / "tone.wav";
        if (!fs::exists(file)) AudioTools::synth(file, 16000, 1, 1.0, "sine 440");
        return file;
    }

    int run(const fs::path& file, DiarizeCheck::Options options = {}) {
        options.out = &out;
        // Options that bring an environment of their own keep it; the others get the fixture's, so
        // the check does not depend on the variables of the machine running the tests.
        if (!options.environment) options.environment = &environment;
        return DiarizeCheck::perform(file.string(), std::move(options));
    }

    // Options whose diarizer answers these spans without looking at the audio.
    DiarizeCheck::Options scripted(std::vector<SpeakerSpan> spans, std::vector<Result> results = {},
                                   bool transcribe = true) {
        DiarizeCheck::Options options;
        options.environment = &environment;
        // An empty vector still counts as an answer here, giving zero spans and status 0. Only an
        // absent optional makes answering() throw.
        options.diarize = answering(spans);
        // With false the check ends after the span lines and prints nothing about transcribing,
        // which keeps the expected output short where only diarization matters.
        options.recognizerAvailable = [transcribe] { return transcribe; };
        options.transcriber = scriptedTranscriber(std::move(results));
        return options;
    }
};

TEST_F(DiarizeCheckRun, TwoVoicesGiveTwoSpeakersTheirSpansAndAttributedTurns) {
    bed.placeModels();
    const fs::path file = bed.joined("two voices", {bed.turn("a", "en+m3", 10), bed.turn("b", "en+f4", 10)});
    DiarizeCheck::Options options;
    // No diarize function is set, so the real diarizer has to tell the voices apart. The two
    // segments are timed to fall into different voices, at 2–4 s and 13–15 s.
    options.transcriber = scriptedTranscriber({ScriptedRecognizer::finalResult(2, 4, "the report is finished"),
                                               ScriptedRecognizer::finalResult(13, 15, "I will send the numbers")});

    EXPECT_EQ(run(file, std::move(options)), 0);

    const std::vector<std::string> lines = linesOf(out);
    ASSERT_GE(lines.size(), 8u) << out.str();
    EXPECT_EQ(lines[0], "Mirelo diarize-check — two voices.wav");
    EXPECT_EQ(lines[1], "• diarizing (first run downloads the speech models) …");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("✓ (1 span|[0-9]+ spans), 2 speakers: Speaker 1, Speaker 2")))
        << lines[2];
    // Each time takes seven columns, five for the padded whole seconds and two for the point and
    // its digit.
    const std::regex span("  [ 0-9]{5}\\.[0-9]s – [ 0-9]{5}\\.[0-9]s  Speaker [12]");
    // The number of spans is up to the diarizer, so the loop walks the indented lines after the
    // three opening ones. It stops at the unindented transcribing line, which keeps the turns,
    // indented as well, out of the span check.
    std::size_t at = 3;
    for (; at < lines.size() && lines[at].starts_with("  "); ++at) {
        EXPECT_TRUE(std::regex_match(lines[at], span)) << lines[at];
    }
    // Without a span line, the next check would read the transcribing line instead.
    ASSERT_GT(at, 3u) << "span lines";
    EXPECT_TRUE(lines[3].ends_with("Speaker 1"));
    ASSERT_EQ(lines.size(), at + 4) << out.str();
    EXPECT_EQ(lines[at], "• transcribing with timestamps …");
    EXPECT_EQ(lines[at + 1], "✓ 2 segments → 2 attributed turns:");
    EXPECT_EQ(lines[at + 2], "  Speaker 1: the report is finished");
    EXPECT_EQ(lines[at + 3], "  Speaker 2: I will send the numbers");
}

TEST_F(DiarizeCheckRun, AMissingFileStopsAfterTheHeader) {
    // HOME points into the test's own folder, so paths beginning with a tilde resolve there and
    // not in the real home.
    const FixedEnvironment home{{"HOME", bed.temp.path().string()}};
    struct Case {
        std::string path;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{(bed.temp / "gone.wav").string(), {"Mirelo diarize-check — gone.wav", "✗ no such file"}},
                          Case{"~/nowhere/gone.m4a", {"Mirelo diarize-check — gone.m4a", "✗ no such file"}}}) {
        out.str("");
        DiarizeCheck::Options options = scripted({});
        options.environment = &home;
        EXPECT_EQ(DiarizeCheck::perform(c.path, [&] {
                      options.out = &out;
                      return options;
                  }()),
                  1);
        EXPECT_EQ(linesOf(out), c.lines);
        // The scripted diarizer fills this when it is called, so an empty value proves the check
        // stopped before diarizing.
        EXPECT_FALSE(configured) << "nothing diarized";
    }

    // A path under the home folder is found there; the header names the file alone.
    fs::copy_file(tone(), bed.temp / "here.wav");
    // The stream still holds the last case's lines, and front() would return that case's header.
    out.str("");
    DiarizeCheck::Options options = scripted({}, {}, false);
    options.environment = &home;
    options.out = &out;
    EXPECT_EQ(DiarizeCheck::perform("~/here.wav", std::move(options)), 0);
    EXPECT_EQ(linesOf(out).front(), "Mirelo diarize-check — here.wav");
    ASSERT_TRUE(configured);
}

TEST_F(DiarizeCheckRun, MissingModelsAndAnUnreachableHubDegradeToOthersWithStatusThree) {
    // No models are placed, so the diarizer has to ask the hub, and this address refuses the
    // connection at once.
    const ScopedEnv registry("REGISTRY_URL", "http://127.0.0.1:" + std::to_string(closedPort()));
    // With a proxy set, the request could go there instead of to the closed port.
    const ScopedEnv noProxy("http_proxy", std::nullopt);
    DiarizeCheck::Options options;
    options.transcriber = scriptedTranscriber({ScriptedRecognizer::finalResult(0.1, 0.5, "hello there")});

    // The transcription succeeds and its turn is printed, yet the status stays 3 because of the
    // diarizer.
    EXPECT_EQ(run(tone(), std::move(options)), 3);

    const std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 7u) << out.str();
    EXPECT_EQ(lines[0], "Mirelo diarize-check — tone.wav");
    EXPECT_TRUE(lines[2].starts_with("⚠ diarization unavailable: ")) << lines[2];
    EXPECT_GT(lines[2].size(), std::string("⚠ diarization unavailable: ").size()) << "the error's own text";
    EXPECT_EQ(lines[3], "  (attribution degrades to a single 'Others' voice until the models download)");
    EXPECT_EQ(lines[4], "• transcribing with timestamps …");
    EXPECT_EQ(lines[5], "✓ 1 segment → 1 attributed turn:");
    EXPECT_EQ(lines[6], "  Others: hello there");
}

// A file that exists but holds no audio is the diarizer failing on it: status 3, as a missing
// model is; only a path with nothing there is the missing input of status 1.
TEST_F(DiarizeCheckRun, AFileThatIsNoAudioIsTheDiarizerFailingWithStatusThree) {
    // With the models in place, the failure can only come from the file.
    bed.placeModels();
    const fs::path notes = bed.temp / "notes.txt";
    std::ofstream(notes) << "not audio at all\n";
    DiarizeCheck::Options options;
    options.recognizerAvailable = [] { return false; };
    EXPECT_EQ(run(notes, std::move(options)), 3);
    const std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_TRUE(lines[2].starts_with("⚠ diarization unavailable: ")) << lines[2];
}

// A file whose header declares a rate no recording has is refused by the diarizer and the
// transcriber alike, each saying why, and nothing is left in the temporary folder.
TEST_F(DiarizeCheckRun, AFileDeclaringARateNoRecordingHasIsRefusedByBothSteps) {
    bed.placeModels();
    // The input files are written to the bed's folder and temporary ones go here, so anything
    // found in this folder was left behind by the check.
    const mirelo::testing::TempDir scratch;
    const ScopedEnv tmpdir("TMPDIR", scratch.path().string());
    for (const fs::path& file : mirelo::testing::ImplausibleRateFiles::write(bed.temp.path())) {
        SCOPED_TRACE(file.filename().string());
        out.str("");
        DiarizeCheck::Options options;
        // If the transcriber accepted the file, this result would be printed as a turn and the
        // last line would not be a failure.
        options.transcriber = scriptedTranscriber({ScriptedRecognizer::finalResult(0.1, 0.5, "hello there")});
        EXPECT_EQ(run(file, std::move(options)), 3);
        // The text stops before the rate itself, which the test leaves open.
        const std::string refusal = "The file \"" + file.filename().string() + "\" declares a sample rate of ";
        const std::vector<std::string> lines = linesOf(out);
        ASSERT_EQ(lines.size(), 6u) << out.str();
        EXPECT_TRUE(lines[2].starts_with("⚠ diarization unavailable: " + refusal)) << lines[2];
        EXPECT_EQ(lines[4], "• transcribing with timestamps …");
        EXPECT_TRUE(lines[5].starts_with("⚠ transcription failed (" + refusal)) << lines[5];
        EXPECT_TRUE(fs::is_empty(scratch.path()));
    }
}

// An absent room or cluster leaves the variable unset, which is a different case from setting it
// to an empty string.
struct EnvironmentCase {
    std::optional<std::string> room;
    std::optional<std::string> cluster;
    std::optional<std::string> sensitivityLine;  // none: no such line
    bool roomMode;
    std::optional<float> threshold;
};

class DiarizeCheckEnvironment : public DiarizeCheckRun, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(DiarizeCheckEnvironment, RoomModeAndSensitivityComeFromTheirVariables) {
    const EnvironmentCase& c = GetParam();
    if (c.room) environment.set("MIRELO_ROOM", *c.room);
    if (c.cluster) environment.set("MIRELO_CLUSTER", *c.cluster);

    EXPECT_EQ(run(tone(), scripted({}, {}, false)), 0);

    std::vector<std::string> expected{"Mirelo diarize-check — tone.wav", "• diarizing (first run downloads the speech models) …"};
    if (c.sensitivityLine) expected.push_back(*c.sensitivityLine);
    // The list of names is empty, so the line ends in the space after the colon.
    expected.push_back("✓ 0 spans, 0 speakers: ");
    EXPECT_EQ(linesOf(out), expected);
    ASSERT_TRUE(configured);
    EXPECT_EQ(configured->roomMode, c.roomMode);
    // The threshold is passed on even when room mode is off: "true" with "0.8" prints no
    // sensitivity line but still sets 0.8.
    EXPECT_EQ(configured->clusteringThreshold, c.threshold);
    EXPECT_FALSE(configured->rememberVoices);
    EXPECT_FLOAT_EQ(configured->matchThreshold, 0.65f);
}

// Only the exact text "1" turns room mode on; "true", "01" and " 1" do not. The sensitivity must
// be a number from the first character to the last, so " 0.8" and "0.8x" fall back to the default
// while "+.5" is read as 0.5.
INSTANTIATE_TEST_SUITE_P(
    Variables, DiarizeCheckEnvironment,
    ::testing::Values(EnvironmentCase{"1", "0.8", "• room mode, sensitivity 0.80", true, 0.8f},
                      EnvironmentCase{"1", std::nullopt, "• room mode, sensitivity default", true, std::nullopt},
                      EnvironmentCase{"1", "", "• room mode, sensitivity default", true, std::nullopt},
                      EnvironmentCase{"1", "loud", "• room mode, sensitivity default", true, std::nullopt},
                      EnvironmentCase{"1", " 0.8", "• room mode, sensitivity default", true, std::nullopt},
                      EnvironmentCase{"1", "0.8x", "• room mode, sensitivity default", true, std::nullopt},
                      EnvironmentCase{"1", "+.5", "• room mode, sensitivity 0.50", true, 0.5f},
                      EnvironmentCase{"true", "0.8", std::nullopt, false, 0.8f},
                      EnvironmentCase{"01", std::nullopt, std::nullopt, false, std::nullopt},
                      EnvironmentCase{" 1", std::nullopt, std::nullopt, false, std::nullopt},
                      EnvironmentCase{"", std::nullopt, std::nullopt, false, std::nullopt},
                      EnvironmentCase{std::nullopt, "0.6", std::nullopt, false, 0.6f}));

TEST_F(DiarizeCheckRun, SpanLinesAlignAndStopAtTwelveWithACountOfTheRest) {
    struct Case {
        int spans;
        std::size_t spanLines;
        std::optional<std::string> more;
    };
    for (const Case& c : {Case{15, 12, "  … 3 more"}, Case{12, 12, std::nullopt}, Case{1, 1, std::nullopt}}) {
        out.str("");
        std::vector<SpeakerSpan> spans;
        // Anonymous labels are renumbered in order of first speech; the summary sorts them as text.
        for (int i = 0; i < c.spans; ++i) {
            // The offsets exercise rounding to one decimal: the first span, 0.04 to 9.96, prints
            // as 0.0 to 10.0. Labels repeat after ten spans, so fifteen spans still have ten
            // speakers.
            spans.push_back({std::to_string(i % 10), i * 12.25 + 0.04, i * 12.25 + 9.96});
        }
        EXPECT_EQ(run(tone(), scripted(spans, {}, false)), 0);
        const std::vector<std::string> lines = linesOf(out);
        // Fifteen spans give 16 lines: three opening ones, twelve spans and the count of the
        // remaining three.
        ASSERT_EQ(lines.size(), 3 + c.spanLines + (c.more ? 1 : 0)) << out.str();
        EXPECT_EQ(lines[3], "      0.0s –    10.0s  Speaker 1");
        if (c.spans >= 12) {
            EXPECT_EQ(lines[2], "✓ " + std::to_string(c.spans) +
                                    " spans, 10 speakers: Speaker 1, Speaker 10, Speaker 2, Speaker 3, Speaker 4, "
                                    "Speaker 5, Speaker 6, Speaker 7, Speaker 8, Speaker 9");
            // This is the twelfth span, i = 11: 134.79 rounds to 134.8 and 144.71 to 144.7. Its
            // label "1" was the second to speak, hence Speaker 2.
            EXPECT_EQ(lines[14], "    134.8s –   144.7s  Speaker 2");
        }
        if (c.more) {
            EXPECT_EQ(lines.back(), *c.more);
        }
    }

    // Times up to 99,999.9 s keep the dashes in one column.
    out.str("");
    // The end rounds up to 100000.0, one character wider than its field, but it stands after the
    // dash and so does not move it. A label that is already a name is printed unchanged.
    EXPECT_EQ(run(tone(), scripted({{"Dana", 99999.94, 99999.96}}, {}, false)), 0);
    EXPECT_EQ(linesOf(out)[3], "  99999.9s – 100000.0s  Dana");
}

TEST_F(DiarizeCheckRun, TurnLinesStopAtEightAndCutTextsAfterNinetyCharacters) {
    const std::string ninety(90, 'a');
    // The first text is exactly at the limit and stays whole. The second has 91 characters, the
    // last of them two bytes long in UTF-8, and loses it to the ellipsis.
    std::vector<Result> results{ScriptedRecognizer::finalResult(0.0, 0.1, ninety),
                                ScriptedRecognizer::finalResult(0.1, 0.2, ninety + "é")};
    for (int i = 2; i < 10; ++i) results.push_back(ScriptedRecognizer::finalResult(i * 0.1, i * 0.1 + 0.05, "word"));
    // Speakers alternate, so no two segments merge.
    std::vector<SpeakerSpan> spans;
    // Each span covers the tenth of a second in which the segment of the same index lies, so
    // segment 3, at 0.3 to 0.35 s, goes to Dana.
    for (int i = 0; i < 10; ++i) spans.push_back({i % 2 ? "Dana" : "Lee", i * 0.1, i * 0.1 + 0.1});

    EXPECT_EQ(run(tone(), scripted(spans, std::move(results))), 0);

    std::vector<std::string> lines = linesOf(out);
    // Three opening lines, ten spans, the two transcription lines and eight turns. Ten spans are
    // below the limit of twelve, and the two turns left out get no line of their own.
    ASSERT_EQ(lines.size(), 3 + 10 + 2 + 8u) << out.str();
    const std::vector<std::string> turns(lines.end() - 8, lines.end());
    EXPECT_EQ(*(lines.end() - 9), "✓ 10 segments → 10 attributed turns:");
    EXPECT_EQ(turns[0], "  Lee: " + ninety);
    EXPECT_EQ(turns[1], "  Dana: " + ninety + "…");
    // The last printed turn is the eighth, index 7, and odd indexes belong to Dana.
    EXPECT_EQ(turns[7], "  Dana: word");
}

TEST_F(DiarizeCheckRun, ATranscriptionFailureIsReportedAndLeavesTheStatus) {
    ScriptedRecognizer::Script script;
    script.sessionFails = true;
    DiarizeCheck::Options options = scripted({{"1", 0, 1}});
    // Replaces the transcriber that scripted() supplied, while its recognizer still counts as
    // available, so the transcription is attempted. This sleep returns at once instead of waiting
    // for its stop token.
    options.transcriber = std::make_shared<SpeechTranscriberEngine>(
        ScriptedRecognizer::make(script), [] { return platform::speech::Locale("en_US"); },
        SpeechTranscriberEngine::Sleep([](std::chrono::duration<double>, std::stop_token) { return false; }));

    // The diarizer has answered by then, so the status remains 0.
    EXPECT_EQ(run(tone(), std::move(options)), 0);

    const std::vector<std::string> lines = linesOf(out);
    // The reason between the parentheses is left open; only the wording around it is fixed.
    EXPECT_TRUE(lines.back().starts_with("⚠ transcription failed (") && lines.back().ends_with(")")) << lines.back();
}

}  // namespace
