#include "BinaryFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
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
        for (const auto& app : apps_) app->terminate();
    }

    std::shared_ptr<ChildProcess> startZoom() const {
        return pulse->holdStreamRunning({MIRELO_ZOOM_HELPER, "--stream", "running"});
    }

    // A stand-in meeting app run as `binary` (the audio server and the process list name it
    // so), once it holds its record stream on the microphone.
    std::shared_ptr<ChildProcess> startMeetingApp(const std::string& binary) {
        const fs::path program = dir.path() / "apps" / binary;
        if (!fs::exists(program)) {
            fs::create_directories(program.parent_path());
            fs::copy_file(MIRELO_ZOOM_HELPER, program);
            fs::permissions(program, fs::perms::owner_all);
        }
        const fs::path ready = dir.path() / "apps" / (binary + "-" + std::to_string(apps_.size()) + ".ready");
        ChildProcess::Launch launch;
        launch.executable = program;
        launch.arguments = {"--stream", "running", "--ready", ready.string()};
        launch.environment = platform::foundation::Environment::process().all();
        launch.environment["PULSE_SERVER"] = pulse->server();
        apps_.push_back(ChildProcess::launch(launch, [](ChildProcess::Outcome) {}));
        EXPECT_TRUE(waitUntil([&] { return fs::exists(ready); })) << binary << " did not hold the microphone";
        return apps_.back();
    }

    // How many times the log holds the text.
    int times(const std::string& text) const { return static_cast<int>(loggedTimes(text)); }

    // The program is recording the call: its microphone and the speakers' monitor, beside the
    // meeting app's own stream (three record streams).
    bool recordingBothSides(int timesStarted) const {
        return waitUntil(
            [&] {
                return times("startRecording: capturing into") >= timesStarted &&
                       times("sysaudio: capturing system audio") >= timesStarted && pulse->sourceOutputCount() >= 3;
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
    std::vector<std::shared_ptr<ChildProcess>> apps_;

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

// A call in which nothing was heard on either side: nothing is filed, and its row says why, as
// the list shows it.
TEST_F(Calls, ACallInWhichNothingWasHeardIsNotFiled) {
    auto zoom = startZoom();
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    zoom->terminate();
    ASSERT_TRUE(waitUntil([&] { return logged("call ended \u2192 stopping recording"); }, seconds(60))) << log();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto all = rows();
            return all.size() == 1 && all.front().status == RecordingRecord::Status::failed;
        },
        seconds(120)))
        << log();
    const RecordingRecord row = rows().front();
    EXPECT_EQ(row.errorText, "Nothing was recorded \u2014 the mic read silence and no system audio was captured.");
    EXPECT_EQ(row.silent, true);
    EXPECT_TRUE(row.isCall);
    EXPECT_EQ(row.title, "Zoom call");
    EXPECT_TRUE(logged("empty capture: mic silent and no system audio \u2014 nothing to transcribe")) << log();
    EXPECT_TRUE(notes().empty());
    EXPECT_FALSE(logged("pipeline: done")) << log();
    EXPECT_TRUE(app->running());
}

// One moment a run was ended at: when the staged file of the copy or mix `writing` (the
// microphone's copy 0, the other side's 1, their mix 2) was first seen, by `signal`.
struct KillPoint {
    int writing;
    int signal;
};

std::string killPointsText(const std::vector<KillPoint>& points) {
    static const char* const names[] = {"meeting-mic.m4a", "meeting-system.m4a", "call-mixed.m4a"};
    std::string text;
    for (const auto& point : points)
        text += std::string(text.empty() ? "" : ", then ") + (point.signal == SIGKILL ? "killed" : "terminated") +
                " while writing " + names[point.writing];
    return text;
}

class CallCutOffWhileFiled : public Calls, public ::testing::WithParamInterface<unsigned> {
protected:
    // Runs until a staged file of `writing` appears in a capture folder, then sends `signal` and
    // waits for the run to end; false when the run filed its note first (that moment did not
    // come, or passed unseen on a loaded machine), and the run goes on.
    bool endWhenWriting(ProgramRun& run, const KillPoint& point) const {
        static const char* const prefixes[] = {".meeting-mic.m4a.filing-", ".meeting-system.m4a.filing-",
                                               ".call-mixed.m4a.filing-"};
        const auto writing = [&] {
            std::error_code error;
            for (fs::directory_iterator capture(support() / "captures", error); !error && capture != fs::directory_iterator();
                 capture.increment(error))
                for (fs::directory_iterator file(capture->path(), error); !error && file != fs::directory_iterator();
                     file.increment(error))
                    if (file->path().filename().string().rfind(prefixes[point.writing], 0) == 0) return true;
            return false;
        };
        const auto deadline = Clock::now() + seconds(180);
        while (!writing()) {
            if (!notes().empty() || Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        run.signal(point.signal);
        EXPECT_TRUE(run.wait(seconds(20))) << "the run did not end";
        return true;
    }
};

// Kill points, on real audio: a call's first filing, and each filing at the next starts, ended
// (a quit's SIGTERM or a crash's SIGKILL) while its track copies or their mix were being written,
// in an order drawn from a fixed seed. Every later start takes the call up again, and the note
// it files at last holds both sides.
TEST_P(CallCutOffWhileFiled, IsFiledWithBothSidesAtTheNextStart) {
    std::mt19937 random(GetParam());
    std::vector<KillPoint> points;
    // Each run writes no earlier file than the one its predecessor was ended in (those are whole).
    for (int writing = 0, i = 0; i < 3; ++i) {
        writing += static_cast<int>(random() % (3 - writing));
        points.push_back({writing, random() % 2 == 0 ? SIGKILL : SIGTERM});
    }
    SCOPED_TRACE(killPointsText(points));

    auto zoom = startZoom();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    iSpeak();
    otherSideSpeaks();
    zoom->terminate();
    ASSERT_TRUE(waitUntil([&] { return logged("call ended \u2192 stopping recording"); }, seconds(60))) << log();
    std::unique_ptr<ProgramRun> run = std::move(first);
    for (const KillPoint& point : points) {
        if (!endWhenWriting(*run, point)) break;
        run = start();
    }

    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(filed(1)) << log();
    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
    expectCopyHolds(filed, otherSideOnly(filed.mic, filed.system));
    EXPECT_TRUE(run->running());
}

INSTANTIATE_TEST_SUITE_P(Seeds, CallCutOffWhileFiled, ::testing::Values(7u, 1913u, 40503u));

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedCall,
                         ::testing::Values(Interruption{"Terminated", SIGTERM}, Interruption{"Killed", SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Downtime {
    const char* name;
    int signal;
    int seconds;  // how long the program stayed down after the call was cut off
};

void PrintTo(const Downtime& c, std::ostream* out) { *out << c.name; }

class CallEndedWhileDown : public Calls, public ::testing::WithParamInterface<Downtime> {};

// A call cut off (the program killed, or terminated) whose meeting app let the microphone go
// before the next start, however long the program was down within the time a meeting is
// resumed: that start files what was recorded as the call it was (one note of its app and title,
// with both sides, not silent) and records nothing more.
TEST_P(CallEndedWhileDown, IsFiledAsTheCallItWasAndNothingMoreIsRecorded) {
    auto zoom = startMeetingApp("zoom");
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    // A pause before the answer, longer than the two tracks may be out of step (a system track
    // cut off by a kill keeps no start of its own and is placed from the recording's start).
    std::this_thread::sleep_for(seconds(3));
    iSpeak();
    first->signal(GetParam().signal);
    ASSERT_TRUE(first->wait(seconds(20)));
    zoom->terminate();
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() == 0; })) << "something still records";

    const RelaunchState relaunch(support());
    auto marker = relaunch.loadMarker();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->isCall);
    marker->heartbeatAt = marker->heartbeatAt.adding(-GetParam().seconds);
    relaunch.writeMarker(*marker);

    auto second = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(filed(1)) << log();
    // Nothing was recorded after the start: no capture began, no record stream is open.
    EXPECT_EQ(times("startRecording: capturing into"), 1) << log();
    EXPECT_EQ(pulse->sourceOutputCount(), 0);
    EXPECT_FALSE(fs::exists(support() / "relaunch.json"));
    EXPECT_FALSE(fs::exists(support() / "fragments.json"));

    FiledCall filed;
    ASSERT_NO_FATAL_FAILURE(expectOneFiledCall(filed));
    EXPECT_EQ(filed.row.title, "Zoom call");
    EXPECT_EQ(frontMatter(filed.note, "title"), "Zoom call");
    EXPECT_NE(filed.row.silent, true);
    // Both sides: the microphone's words, and the other side where only it spoke.
    EXPECT_TRUE(std::any_of(filed.mic.begin(), filed.mic.end(), [](double level) { return level > loud; }))
        << filed.levels();
    expectCopyHolds(filed, otherSideOnly(filed.mic, filed.system));

    // The next call is recorded as any call is.
    auto next = startMeetingApp("zoom");
    ASSERT_TRUE(waitUntil([&] { return times("startRecording: capturing into") == 2; }, seconds(60))) << log();
    EXPECT_TRUE(second->running());
}

INSTANTIATE_TEST_SUITE_P(Gaps, CallEndedWhileDown,
                         ::testing::Values(Downtime{"KilledAndStartedAtOnce", SIGKILL, 0},
                                           Downtime{"KilledForAMinute", SIGKILL, 60},
                                           Downtime{"KilledForAlmostTenMinutes", SIGKILL, 590},
                                           Downtime{"TerminatedAndStartedAtOnce", SIGTERM, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class BackToBackCalls : public Calls, public ::testing::WithParamInterface<int> {};

// A call in one meeting app, then, after a pause of 1 to 5 s, a call in another: two notes,
// each of its own app, each with its own other side.
TEST_P(BackToBackCalls, AreTwoNotesEachOfItsOwnApp) {
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    auto zoom = startMeetingApp("zoom");
    ASSERT_TRUE(recordingBothSides(1)) << log();
    otherSideSpeaks();
    zoom->terminate();
    // The pause between the two calls is the case itself, not a wait for something.
    std::this_thread::sleep_for(seconds(GetParam()));
    auto chromium = startMeetingApp("chromium");
    ASSERT_TRUE(recordingBothSides(2)) << log();
    EXPECT_TRUE(logged("call detected: Google Meet (Chrome) \u2192 auto-recording (one-party consent)")) << log();
    otherSideSpeaks();
    chromium->terminate();
    ASSERT_TRUE(waitUntil([&] { return times("call ended \u2192 stopping recording") == 2; }, seconds(60))) << log();
    ASSERT_TRUE(filed(2)) << log();

    const auto all = rows();
    ASSERT_EQ(all.size(), 2u) << log();
    std::set<std::string> apps;
    for (const auto& row : all) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.status, RecordingRecord::Status::completed) << row.errorText.value_or("");
        EXPECT_TRUE(row.isCall);
        ASSERT_TRUE(row.activeApp && row.captureDir && row.audioPath && row.documentPath);
        apps.insert(*row.activeApp);
        EXPECT_EQ(row.title.rfind(*row.activeApp, 0), 0u);
        EXPECT_EQ(fs::path(*row.audioPath).filename(), "call-mixed.m4a");
        const fs::path note(*row.documentPath);
        EXPECT_EQ(frontMatter(note, "active_app"), *row.activeApp);
        EXPECT_EQ(frontMatter(note, "recording_id"), row.id.string());
        // Each call's other side is its own: it spoke in each, while the microphone did not.
        const auto mic = levels(fs::path(*row.captureDir) / "meeting-mic.m4a");
        const auto system = levels(fs::path(*row.captureDir) / "meeting-system.m4a");
        const auto copy = levels(audioCopy(note));
        FiledCall filed{row, note, mic, system, copy};
        expectCopyHolds(filed, otherSideOnly(mic, system));
    }
    EXPECT_EQ(apps, (std::set<std::string>{"Zoom", "Google Meet (Chrome)"}));
    EXPECT_EQ(notes().size(), 2u);
    EXPECT_TRUE(app->running());
}

INSTANTIATE_TEST_SUITE_P(Pauses, BackToBackCalls, ::testing::Values(1, 2, 3, 5),
                         [](const auto& info) { return std::to_string(info.param) + "sApart"; });

}  // namespace
}  // namespace mirelo::testing
