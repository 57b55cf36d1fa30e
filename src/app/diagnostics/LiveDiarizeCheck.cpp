/*
 * Replays an audio file through the live transcription and speaker-labelling path, prints the
 * resulting turns, then runs the batch diarizer on the same file for comparison. Each buffer goes
 * to the transcriber and then to the diarizer; each segment the transcriber delivers starts a
 * detached job that asks the diarizer for a label and stores the pair in Collected. perform()
 * waits a limited time for those jobs before it builds its report. The exit status depends on the
 * live half alone.
 */
#include "app/diagnostics/LiveDiarizeCheck.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/diagnostics/detail/CheckText.h"
#include "core/audio/SpeakerTurns.h"
#include "engine/stages/LiveDiarizer.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Url.h"

namespace mirelo {

using detail::CheckText;
namespace av = platform::avfoundation;

namespace {

// The labelled segments as they come back from the labelling jobs, and how many are still
// being labelled. Every field is read and written under the lock.
class Collected {
public:
    // Must run before the labelling job is started. Otherwise a quick job could call add() first,
    // and the count would read as nothing pending while work was still under way.
    void expect() {
        const std::lock_guard lock(mutex_);
        ++pending_;
    }
    // Stores the pair and lowers the count under one lock, so whoever sees a count of zero also
    // finds every expected segment in the list.
    void add(std::string speaker, const TranscribedSegment& segment) {
        const std::lock_guard lock(mutex_);
        turns_.emplace_back(std::move(speaker), segment);
        --pending_;
    }
    int pending() const {
        const std::lock_guard lock(mutex_);
        return pending_;
    }
    // By start; equal starts keep the order in which their labels arrived.
    std::vector<std::pair<std::string, TranscribedSegment>> sorted() const {
        const std::lock_guard lock(mutex_);
        // Works on a copy, so a job that finishes late can still add its segment without
        // disturbing the report.
        auto copy = turns_;
        std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) { return a.second.start < b.second.start; });
        return copy;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, TranscribedSegment>> turns_;
    int pending_ = 0;
};

}  // namespace

// The live diarizer, the batch diarizer and the printed sensitivity all take their value from
// here, which keeps the comparison on equal settings.
std::optional<float> LiveDiarizeCheck::clusteringThreshold(const platform::foundation::Environment& environment) {
    return CheckText::clusteringThreshold(environment);
}

int LiveDiarizeCheck::perform(const std::string& path) { return perform(path, Options{}); }

int LiveDiarizeCheck::perform(const std::string& path, Options options) {
    std::ostream& out = *options.out;
    const auto& env = *options.environment;
    // Flushes after every line so that progress shows before the slow steps begin.
    const auto line = [&out](const std::string& text) { out << text << '\n' << std::flush; };

    const std::filesystem::path file = CheckText::fileAt(path, env);
    line("Mirelo live-diarize-check — " + CheckText::fileName(file));
    std::error_code ignored;
    // With an error code the test does not throw; a path that cannot be examined is reported as
    // missing too.
    if (!std::filesystem::exists(file, ignored)) {
        line("✗ no such file");
        return 1;
    }
    if (!options.recognizerAvailable()) {
        line("✗ the live path needs an on-device speech recognizer");
        return 2;
    }
    // Optional because the file is opened inside the try block but read long after it. Any failure
    // to open leaves it empty and ends in status 1.
    std::optional<av::AVAudioFile> audio;
    try {
        audio.emplace(av::AVAudioFile::forReading(platform::foundation::Url::fileURL(file)));
    } catch (...) {
        audio.reset();
    }
    if (!audio) {
        line("✗ could not open audio");
        return 1;
    }

    const av::AVAudioFormat format = audio->processingFormat();
    // Frames over frames per second: 480,000 frames at 48,000 Hz are 10 s, and the diarizer is
    // then given 20, ten seconds more than the file lasts.
    const double duration = static_cast<double>(audio->length()) / format.sampleRate();
    line(CheckText::formatted("• %.0f s of audio, sensitivity %s", duration,
                              CheckText::sensitivity(clusteringThreshold(env)).c_str()));

    // Shared with the labelling jobs, which may outlive this call.
    const auto diarizer =
        std::make_shared<LiveDiarizer>(clusteringThreshold(env), matchThreshold, false, duration + 10);
    line("• loading diarizer …");
    // Started ahead of the transcriber, since the first segment delivered may ask for a label at
    // once.
    if (!diarizer->start()) {
        line("✗ diarizer unavailable \u2014 " + diarizer->unavailableReason().value_or("no reason given"));
        return 3;
    }

    const auto collected = std::make_shared<Collected>();
    LiveTrackTranscriber transcriber(
        [diarizer, collected](const TranscribedSegment& segment) {
            collected->expect();
            // The job holds its own copies of both shared pointers and of the segment, because it
            // can still be running after perform() has returned.
            platform::foundation::DetachedTask::start(std::nullopt, [diarizer, collected, segment] {
                std::optional<std::string> label = diarizer->label(segment.start, segment.end);
                // Reached with or without a label: a segment lacking one gets the placeholder
                // speaker, so the pending count still goes down.
                collected->add(label ? std::move(*label) : std::string(unlabelledSpeaker), segment);
            });
        },
        {}, options.transcriber);
    if (!transcriber.start()) {
        line("✗ live transcriber would not start");
        return 2;
    }

    line("• replaying through the live path …");
    while (audio->framePosition() < audio->length()) {
        // A new buffer for each pass, because the previous one was moved into the diarizer.
        std::optional<av::AVAudioPCMBuffer> buffer = av::AVAudioPCMBuffer::make(format, replayFrames);
        if (!buffer) break;
        try {
            audio->read(*buffer, replayFrames);
        } catch (...) {
            break;
        }
        // An empty read would leave the position where it is and the loop would never end. Like a
        // failed read, it stops the replay, and what was fed so far is still reported.
        if (buffer->frameLength() == 0) break;
        transcriber.feed(*buffer);
        // Comes second because it gives the buffer away; the transcriber must have had it by then.
        diarizer->feed(std::move(*buffer));
    }
    transcriber.finish();

    // Sleeps for at most labelChecks × labelInterval; 50 checks of 0.1 s would allow about 5 s.
    // Once nothing is pending, the remaining passes cost no time. Segments still unlabelled at the
    // end are left out of the report.
    for (int check = 0; check < options.labelChecks; ++check) {
        if (collected->pending() > 0) std::this_thread::sleep_for(options.labelInterval);
    }

    const auto pairs = collected->sorted();
    std::vector<AttributedSegment> attributed;
    attributed.reserve(pairs.size());
    for (const auto& [speaker, segment] : pairs) attributed.push_back({speaker, segment.start, segment.text});
    const std::vector<SpeakerTurn> turns = SpeakerTurns::turns(attributed, maxTurnCharacters);
    const std::vector<std::string> voices = SpeakerTurns::speakers(turns);
    line("✓ live: " + platform::foundation::countText(static_cast<std::int64_t>(pairs.size()), "segment", "segments") + " → " +
         platform::foundation::countText(static_cast<std::int64_t>(turns.size()), "turn", "turns") + ", " +
         platform::foundation::countText(static_cast<std::int64_t>(voices.size()), "voice", "voices") + ": " + CheckText::joined(voices, ", "));
    for (std::size_t i = 0; i < turns.size() && i < turnLines; ++i) {
        line("  " + SpeakerTurns::stamp(turns[i].start) + " " + turns[i].speaker + ": " +
             CheckText::cut(turns[i].text, turnCharacters));
    }
    if (turns.size() > turnLines) line(CheckText::moreLine(turns.size() - turnLines));

    line("• batch on the same file, for comparison …");
    // Stays empty when the batch run throws, which differs from a run that found no spans: only
    // the latter prints a comparison.
    std::optional<std::vector<SpeakerSpan>> spans;
    try {
        const AurivoxDiarizer batch(false, matchThreshold, clusteringThreshold(env), true);
        spans = SpeakerTurns::renumber(options.batchDiarize(batch, file).spans);
    } catch (...) {
        line("⚠ batch diarization unavailable: " + platform::foundation::localizedDescription(std::current_exception()));
    }
    if (spans) {
        const std::vector<std::string> labels = CheckText::sortedLabels(*spans);
        line("✓ batch: " + platform::foundation::countText(static_cast<std::int64_t>(spans->size()), "span", "spans") + ", " +
             platform::foundation::countText(static_cast<std::int64_t>(labels.size()), "voice", "voices") + ": " +
             CheckText::joined(labels, ", "));
        line("  live " + platform::foundation::countText(static_cast<std::int64_t>(voices.size()), "voice", "voices") + " vs batch " +
             std::to_string(labels.size()));
    }
    // A batch failure does not count here. Status 3 means that no labelled segment arrived in
    // time, and it is also the status for a diarizer that would not start.
    return pairs.empty() ? 3 : 0;
}

}  // namespace mirelo
