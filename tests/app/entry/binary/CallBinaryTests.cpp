#include "BinaryFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/sessions/RelaunchState.h"
#include "platform/foundation/Environment.h"
#include "engine/history/HistoryStore.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "support/AudioTools.h"

namespace mirelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The real program recording calls on a private sound server: it records by itself (one-party
// consent, the other side too) and files with its own stages (the microphone and the other
// side transcribed apart, the note in the knowledge root beside its audio copy). The stand-in
// meeting app is a process named zoom that holds a record stream on the microphone.
class Calls : public BinaryFixture {
protected:
    Calls() {
        usePulse();
        AppConfig config = testConfig(root(), dir.path() / "context.json");
        config.autoRecordOnMicActivation = true;
        config.consentMode = ConsentMode::oneParty;
        config.captureSystemAudio = true;
        for (auto& stage : config.pipeline.stages)
            if (stage.id != StageID::summarize) stage.provider = StageProvider::native();
        ConfigStore(support() / "config.json").save(config);
        // Silence plays to both sinks all along, as sound does on a machine, so that the
        // microphone and the speakers' monitor deliver audio as time passes, not only while
        // something plays.
        for (const char* sink : {PulseDaemon::micFeed, PulseDaemon::speakers}) {
            ChildProcess::Launch launch;
            launch.executable = "/usr/bin/pacat";
            launch.arguments = {"--playback", "-d", sink, "--raw", "--format=s16le", "--channels=1", "/dev/zero"};
            launch.environment = platform::foundation::Environment::process().all();
            launch.environment["PULSE_SERVER"] = pulse->server();
            silence_.push_back(ChildProcess::launch(launch, [](ChildProcess::Outcome) {}));
        }
    }
    ~Calls() override {
        for (const auto& player : silence_) player->terminate();
    }

    std::shared_ptr<ChildProcess> startZoom() const {
        return pulse->holdStreamRunning({MIRELO_ZOOM_HELPER, "--stream", "running"});
    }

    // The program is recording the call: its microphone and the speakers' monitor, beside the
    // meeting app's own stream (three record streams).
    bool recordingBothSides(int timesStarted) const {
        return waitUntil(
            [&] {
                return loggedTimes("startRecording: capturing into") >= static_cast<std::size_t>(timesStarted) &&
                       logged("sysaudio: capturing system audio") &&
                       pulse->sourceOutputCount() >= 3;
            },
            seconds(60));
    }

    // What the other side says: speech played to the speakers, while the microphone hears nothing.
    void otherSideSpeaks() const { pulse->play(AudioTools::speech(), PulseDaemon::speakers); }
    void iSpeak() const { pulse->play(AudioTools::speech()); }

    std::vector<fs::path> notes() const {
        std::vector<fs::path> found;
        std::error_code error;
        // The live note (in a hidden folder, or "Mirelo Live.md") is no filed note.
        for (auto it = fs::recursive_directory_iterator(root(), error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (!name.empty() && name.front() == '.') {
                it.disable_recursion_pending();
                continue;
            }
            if (it->path().extension() == ".md" && name != "Mirelo Live.md") found.push_back(it->path());
        }
        return found;
    }
    std::vector<RecordingRecord> rows() const { return HistoryStore(support() / "history.json", {}).records(); }
    // Filed, and the capture's CAFs given way to the copies that hold them (just after).
    bool filed(std::size_t count) const {
        return waitUntil(
            [&] {
                const auto all = rows();
                return notes().size() >= count && !all.empty() && logged("backups: replaced") &&
                       std::all_of(all.begin(), all.end(), [](const RecordingRecord& row) {
                           return row.status == RecordingRecord::Status::completed ||
                                  row.status == RecordingRecord::Status::failed;
                       });
            },
            seconds(180));
    }

    // The value of a front-matter key of a note, unquoted.
    static std::optional<std::string> frontMatter(const fs::path& note, const std::string& key) {
        const std::string text = platform::foundation::FileIO::read(note);
        const auto at = text.find("\n" + key + ": ");
        if (at == std::string::npos) return std::nullopt;
        const auto from = at + key.size() + 3;
        std::string value = text.substr(from, text.find('\n', from) - from);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }

    // Every file in the capture folders that holds audio of a recording is one its row names
    // (its audio) or one of its tracks; no CAF is left once the recording is filed.
    void expectEveryCaptureFileNamed(const RecordingRecord& row) const {
        std::set<fs::path> named{fs::path(*row.audioPath)};
        const fs::path folder(*row.captureDir);
        for (const char* track : {"meeting-mic.m4a", "meeting-system.m4a"}) named.insert(folder / track);
        for (const auto& entry : fs::recursive_directory_iterator(support() / "captures")) {
            if (!entry.is_regular_file()) continue;
            EXPECT_NE(entry.path().extension(), ".caf") << entry.path();
            if (entry.path().extension() == ".m4a") {
                EXPECT_TRUE(named.count(entry.path())) << entry.path();
            }
        }
    }

    std::vector<std::shared_ptr<ChildProcess>> silence_;

    // The audio's level in each quarter second from its start.
    static std::vector<double> levels(const fs::path& audio) {
        const int rate = 4000;
        const auto samples = AudioTools::decodeFirstChannel(audio, rate);
        std::vector<double> each;
        for (double at = 0; at * rate < static_cast<double>(samples.size()); at += quarter)
            each.push_back(AudioTools::rms(samples, rate, at, at + quarter));
        return each;
    }
    static constexpr double quarter = 0.25;
    static constexpr double loud = 0.02;
    static constexpr double heard = 0.005;
    static constexpr double silent = 0.001;

    // The quarter seconds in which only the other side speaks (loud in the system track, nothing
    // in the microphone's), before `before`.
    static std::vector<std::size_t> otherSideOnly(const std::vector<double>& mic, const std::vector<double>& system,
                                                  std::size_t before = std::numeric_limits<std::size_t>::max()) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < system.size() && i < before; ++i)
            if (system[i] > loud && (i >= mic.size() || mic[i] < silent)) found.push_back(i);
        return found;
    }
    static std::string describe(const std::vector<double>& mic, const std::vector<double>& system,
                                const std::vector<double>& copy) {
        std::string text;
        for (std::size_t i = 0; i < std::max({mic.size(), system.size(), copy.size()}); ++i) {
            const auto at = [&](const std::vector<double>& v) { return i < v.size() ? std::to_string(v[i]) : "-"; };
            text += std::to_string(i * quarter) + "s mic " + at(mic) + " system " + at(system) + " copy " + at(copy) + "\n";
        }
        return text;
    }

    // The note's audio copy beside it.
    static fs::path audioCopy(const fs::path& note) {
        fs::path copy = note;
        return copy.replace_extension(".m4a");
    }

    // The one call filed: its row, its note and the levels of its tracks and audio copy.
    struct FiledCall {
        RecordingRecord row;
        fs::path note;
        std::vector<double> mic;
        std::vector<double> system;
        std::vector<double> copy;
        std::string levels() const { return describe(mic, system, copy); }
    };
    // One row and one note, of the call's app, filed from the mix of its two tracks, which it
    // keeps, under its capture folder's id, with both sides transcribed apart.
    void expectOneFiledCall(FiledCall& filed) const {
        const auto all = rows();
        ASSERT_EQ(all.size(), 1u) << log();
        filed.row = all.front();
        const RecordingRecord& row = filed.row;
        EXPECT_EQ(row.status, RecordingRecord::Status::completed) << row.errorText.value_or("");
        EXPECT_EQ(row.activeApp, "Zoom");
        EXPECT_TRUE(row.isCall);
        ASSERT_TRUE(row.captureDir && row.audioPath && row.documentPath);
        EXPECT_EQ(fs::path(*row.captureDir).filename(), row.id.string());
        EXPECT_EQ(fs::path(*row.audioPath).filename(), "call-mixed.m4a");
        expectEveryCaptureFileNamed(row);
        const auto filedNotes = notes();
        ASSERT_EQ(filedNotes.size(), 1u);
        filed.note = filedNotes.front();
        EXPECT_EQ(frontMatter(filed.note, "active_app"), "Zoom");
        EXPECT_EQ(frontMatter(filed.note, "recording_id"), row.id.string());
        EXPECT_TRUE(frontMatter(filed.note, "ended_at"));
        EXPECT_TRUE(logged("transcribe: attributed")) << log();
        filed.mic = levels(fs::path(*row.captureDir) / "meeting-mic.m4a");
        filed.system = levels(fs::path(*row.captureDir) / "meeting-system.m4a");
        filed.copy = levels(audioCopy(filed.note));
    }
    // The audio copy holds the other side where it spoke.
    static void expectCopyHolds(const FiledCall& filed, const std::vector<std::size_t>& spoken) {
        ASSERT_FALSE(spoken.empty()) << filed.levels();
        for (const std::size_t i : spoken) {
            ASSERT_LT(i, filed.copy.size());
            EXPECT_GT(filed.copy[i], heard) << i * quarter << "s\n" << filed.levels();
        }
    }
};

struct Interruption {
    const char* name;
    int signal;
};

void PrintTo(const Interruption& c, std::ostream* out) { *out << c.name; }

class InterruptedCall : public Calls, public ::testing::WithParamInterface<Interruption> {};

// A call cut off halfway (the program terminated, or killed) goes on at the next start, which
// finds the same call: one meeting, one note of the call's app, both sides of both halves.
TEST_P(InterruptedCall, GoesOnAsOneNoteWithBothSidesOfBothHalves) {
    auto zoom = startZoom();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    EXPECT_TRUE(logged("call detected: Zoom \u2192 auto-recording (one-party consent)")) << log();
    otherSideSpeaks();
    first->signal(GetParam().signal);
    ASSERT_TRUE(first->wait(seconds(20)));

    auto second = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming 'Zoom call' with 1 fragment carried"); })) << log();
    ASSERT_TRUE(recordingBothSides(2)) << log();
    iSpeak();
    otherSideSpeaks();
    zoom->terminate();
    ASSERT_TRUE(waitUntil([&] { return logged("call ended \u2192 stopping recording"); }, seconds(60))) << log();
    ASSERT_TRUE(filed(1)) << log();

    EXPECT_FALSE(logged("recovery: filing")) << log();
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));

    // The other side spoke in the first half, while the microphone heard nothing, and again in
    // the second, after the microphone's first words: the audio copy and the meeting's system
    // track hold both.
    const auto firstWords = std::find_if(filed.mic.begin(), filed.mic.end(), [](double level) { return level > loud; });
    ASSERT_NE(firstWords, filed.mic.end()) << filed.levels();
    const auto firstHalf = otherSideOnly(filed.mic, filed.system, static_cast<std::size_t>(firstWords - filed.mic.begin()));
    EXPECT_GT(otherSideOnly(filed.mic, filed.system).size(), firstHalf.size()) << filed.levels();
    expectCopyHolds(filed, firstHalf);
    EXPECT_TRUE(second->running());
}

// A call cut off while the meeting app was still in it, started again only after the meeting
// could no longer go on (the marker is stale): what was recorded is filed on its own, as the
// call it was: its title and app, its end, its capture folder's id, both sides in its audio copy
// and its transcript.
TEST_P(InterruptedCall, FiledOnItsOwnLaterKeepsBothSidesAndWhatItWas) {
    auto zoom = startZoom();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    first->signal(GetParam().signal);
    ASSERT_TRUE(first->wait(seconds(20)));
    zoom->terminate();

    const RelaunchState relaunch(support());
    auto marker = relaunch.loadMarker();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->title, "Zoom call");
    marker->heartbeatAt = marker->heartbeatAt.adding(-2 * RelaunchState::resumeWindow);
    relaunch.writeMarker(*marker);

    auto second = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(filed(1)) << log();
    EXPECT_FALSE(logged("relaunch: resuming")) << log();

    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
    const RecordingRecord& row = filed.row;
    // A held piece keeps its own title; a recording processed again from its row is titled by
    // processing, after its app.
    const std::string title = GetParam().signal == SIGTERM ? "Zoom call" : row.title;
    EXPECT_EQ(row.title, title);
    EXPECT_EQ(row.title.rfind("Zoom", 0), 0u) << row.title;
    EXPECT_EQ(frontMatter(filed.note, "title"), title);
    // It ends where its audio does.
    ASSERT_TRUE(row.endedAt);
    EXPECT_GT(*row.endedAt, row.recordedAt);
    // Only the other side spoke: the audio copy holds it, and so does the system track.
    expectCopyHolds(filed, otherSideOnly(filed.mic, filed.system));
    EXPECT_TRUE(second->running());
}

// A recording the user started (through its session here) is the user's to stop: another
// program holding the microphone for a while and letting it go does not end it, a call that
// starts meanwhile adds its other side to it and names its app, and the call's end does not end
// it either. Only the session's end does: one note, of the call's app, with both sides.
TEST_F(Calls, ARecordingStartedByHandRunsUntilItIsStoppedAndTakesInACall) {
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_EQ(run({"start-session", "standup"}).standardOutput, "Started Daily standup. Recording.\n");
    // Recording its microphone; the other side may be recorded from the start too when a meeting
    // app runs somewhere on the machine (another test's stand-in: the process list is the
    // machine's), which changes nothing of what follows.
    ASSERT_TRUE(waitUntil([&] { return logged("recorder: started into") && pulse->sourceOutputCount() >= 1; })) << log();
    const auto stopped = [&] {
        return logged("recorder: captured") || logged("recorder: \u26A0\uFE0F") || logged("pipeline:");
    };

    // Another program records for 3 s, then lets the microphone go; the watcher's debounce is
    // 1.5 s each way.
    auto parecord = pulse->holdStream("parecord");
    std::this_thread::sleep_for(seconds(3));
    parecord->terminate();
    EXPECT_FALSE(waitUntil(stopped, seconds(5))) << log();

    auto zoom = startZoom();
    ASSERT_TRUE(waitUntil([&] { return logged("call detected: Zoom \u2192 adding it to the recording in progress"); },
                          seconds(60)))
        << log();
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    // A pause before the answer, longer than the two tracks may be out of step.
    std::this_thread::sleep_for(seconds(3));
    iSpeak();
    zoom->terminate();
    EXPECT_FALSE(waitUntil(stopped, seconds(8))) << log();

    ASSERT_EQ(run({"end-session"}).terminationStatus, 0);
    ASSERT_TRUE(filed(1)) << log();
    EXPECT_EQ(log().find("startRecording: capturing into"), log().rfind("startRecording: capturing into")) << log();
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));

    // The other side joined when the call did, after the recording had begun: its track is
    // placed there, and the audio copy holds it.
    const auto spoken = otherSideOnly(filed.mic, filed.system);
    ASSERT_FALSE(spoken.empty()) << filed.levels();
    EXPECT_GT(spoken.front() * quarter, 3.0) << filed.levels();
    expectCopyHolds(filed, spoken);
    EXPECT_TRUE(app->running());
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedCall,
                         ::testing::Values(Interruption{"Terminated", SIGTERM}, Interruption{"Killed", SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirelo::testing
