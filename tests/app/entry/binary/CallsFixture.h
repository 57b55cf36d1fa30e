#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "BinaryFixture.h"
#include "engine/history/HistoryStore.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"

namespace mirelo::testing {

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

    // What is filed is transcribed by a stand-in that writes a short note, for tests that check
    // the capture and its tracks, not the words.
    void useStandInTranscriber() const {
        const auto path = support() / "config.json";
        AppConfig config = ConfigStore(path).load();
        transcribeWithStandIn(config, "Call");
        ConfigStore(path).save(config);
    }

    std::shared_ptr<ChildProcess> startZoom() const {
        return pulse->holdStreamRunning({MIRELO_ZOOM_HELPER, "--stream", "running"});
    }

    // A stand-in meeting app run as `binary` (the audio server and the process list name it
    // so), once it holds its record stream on the microphone.
    std::shared_ptr<ChildProcess> startMeetingApp(const std::string& binary) {
        const std::filesystem::path program = dir.path() / "apps" / binary;
        if (!std::filesystem::exists(program)) {
            std::filesystem::create_directories(program.parent_path());
            std::filesystem::copy_file(MIRELO_ZOOM_HELPER, program);
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        const std::filesystem::path ready = dir.path() / "apps" / (binary + "-" + std::to_string(apps_.size()) + ".ready");
        ChildProcess::Launch launch;
        launch.executable = program;
        launch.arguments = {"--stream", "running", "--ready", ready.string()};
        launch.environment = platform::foundation::Environment::process().all();
        launch.environment["PULSE_SERVER"] = pulse->server();
        apps_.push_back(ChildProcess::launch(launch, [](ChildProcess::Outcome) {}));
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(ready); })) << binary << " did not hold the microphone";
        return apps_.back();
    }

    // Whether a capture folder holds a file staged under a name beginning with `prefix`.
    bool staged(const std::string& prefix) const {
        std::error_code error;
        for (std::filesystem::directory_iterator capture(support() / "captures", error);
             !error && capture != std::filesystem::directory_iterator(); capture.increment(error))
            for (std::filesystem::directory_iterator file(capture->path(), error);
                 !error && file != std::filesystem::directory_iterator(); file.increment(error))
                if (file->path().filename().string().rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Runs until `come` holds (polled every half millisecond), then sends `signal` and waits for
    // the run to end; false when the run filed a note first (the moment did not come, or passed
    // unseen on a loaded machine), and the run goes on.
    bool endWhen(ProgramRun& run, const std::function<bool()>& come, int signal) const {
        const auto deadline = Clock::now() + std::chrono::seconds(180);
        while (!come()) {
            if (!notes().empty() || Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        run.signal(signal);
        EXPECT_TRUE(run.wait(std::chrono::seconds(20))) << "the run did not end";
        return true;
    }

    // How many times the log holds the text.
    int times(const std::string& text) const { return static_cast<int>(loggedTimes(text)); }

    // The program saw the meeting app leave the call and stops recording it.
    bool callEnded() const {
        return waitUntil([&] { return logged("call ended \u2192 stopping recording"); }, std::chrono::seconds(60));
    }

    // The program is recording the call: its microphone and the speakers' monitor, beside the
    // meeting app's own stream (three record streams).
    bool recordingBothSides(int timesStarted) const {
        return waitUntil(
            [&] {
                return times("startRecording: capturing into") >= timesStarted &&
                       times("sysaudio: capturing system audio") >= timesStarted && pulse->sourceOutputCount() >= 3;
            },
            std::chrono::seconds(60));
    }

    // What the other side says: speech played to the speakers, while the microphone hears nothing.
    void otherSideSpeaks() const { pulse->play(AudioTools::speech(), PulseDaemon::speakers); }
    void iSpeak() const { pulse->play(AudioTools::speech()); }

    std::vector<std::filesystem::path> notes() const {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        // The live note (in a hidden folder, or "Mirelo Live.md") is no filed note.
        for (auto it = std::filesystem::recursive_directory_iterator(root(), error); !error && it != std::filesystem::recursive_directory_iterator();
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
            std::chrono::seconds(180));
    }

    // The value of a front-matter key of a note, unquoted.
    static std::optional<std::string> frontMatter(const std::filesystem::path& note, const std::string& key) {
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
        std::set<std::filesystem::path> named{std::filesystem::path(*row.audioPath)};
        const std::filesystem::path folder(*row.captureDir);
        for (const char* track : {"meeting-mic.m4a", "meeting-system.m4a"}) named.insert(folder / track);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(support() / "captures")) {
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
    static std::vector<double> levels(const std::filesystem::path& audio) {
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
    static std::filesystem::path audioCopy(const std::filesystem::path& note) {
        std::filesystem::path copy = note;
        return copy.replace_extension(".m4a");
    }

    // The one call filed: its row, its note and the levels of its tracks and audio copy.
    struct FiledCall {
        RecordingRecord row;
        std::filesystem::path note;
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
        EXPECT_EQ(std::filesystem::path(*row.captureDir).filename(), row.id.string());
        EXPECT_EQ(std::filesystem::path(*row.audioPath).filename(), "call-mixed.m4a");
        expectEveryCaptureFileNamed(row);
        const auto filedNotes = notes();
        ASSERT_EQ(filedNotes.size(), 1u);
        filed.note = filedNotes.front();
        EXPECT_EQ(frontMatter(filed.note, "active_app"), "Zoom");
        EXPECT_EQ(frontMatter(filed.note, "recording_id"), row.id.string());
        EXPECT_TRUE(frontMatter(filed.note, "ended_at"));
        EXPECT_TRUE(logged("transcribe: attributed")) << log();
        filed.mic = levels(std::filesystem::path(*row.captureDir) / "meeting-mic.m4a");
        filed.system = levels(std::filesystem::path(*row.captureDir) / "meeting-system.m4a");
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

}  // namespace mirelo::testing
