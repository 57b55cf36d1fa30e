/*
 * Tries a labelled transcript first, chosen by the room flag and the tracks present, and falls
 * through to the plain one when a helper returns nullopt. Both helpers work in the same order:
 * transcribe, drop the no-speech placeholder, diarize, rename the speakers, assign segments to
 * spans and group them into turns. Renaming covers spans, embeddings, confidence and affiliations
 * with one label map, because the results are later looked up by those labels. run() then passes
 * the outcome to SpeakerData and TranscriptNote, which receive the pipeline context.
 */
#include "engine/stages/TranscribeStage.h"

#include <exception>
#include <utility>

#include "engine/stages/AurivoxDiarizer.h"
#include "engine/stages/SpeakerData.h"
#include "engine/stages/SpeechTranscriberEngine.h"
#include "engine/stages/StubTranscriber.h"
#include "engine/stages/TranscriptNote.h"
#include "engine/support/Log.h"
#include "engine/support/TranscriptFormatter.h"
#include "platform/foundation/CountText.h"
#include "platform/speech/PocketSphinxBackend.h"

namespace mirelo {

using platform::foundation::Url;

namespace {

// A transcriber that keeps the default transcribeSegments can deliver the placeholder as its only
// segment, and without this filter it would become a spoken turn. The match is exact, so a longer
// text that contains the placeholder is kept.
std::vector<TranscribedSegment> withSpeech(const std::vector<TranscribedSegment>& segments) {
    std::vector<TranscribedSegment> kept;
    for (const TranscribedSegment& segment : segments) {
        if (segment.text != TranscribeStage::noSpeech) kept.push_back(segment);
    }
    return kept;
}

bool anyTimed(const std::vector<TranscribedSegment>& segments) {
    for (const TranscribedSegment& segment : segments) {
        // The end is checked too, because speech from 0 to 3.2 s is timed although it starts at 0.
        // Only segments from 0 to 0, as the default transcribeSegments gives, count as untimed.
        if (segment.start > 0 || segment.end > 0) return true;
    }
    return false;
}

template <typename Value>
std::map<std::string, Value> relabelled(const std::map<std::string, Value>& values,
                                        const std::map<std::string, std::string>& labels) {
    std::map<std::string, Value> result;
    for (const auto& [label, value] : values) {
        auto found = labels.find(label);
        // A label without an entry in the map keeps its name: with a map of only "a" to "Speaker
        // 1", the value of "a" moves to "Speaker 1" and that of "Anna" stays under "Anna". If two
        // labels end up the same, the later one in key order wins.
        result[found != labels.end() ? found->second : label] = value;
    }
    return result;
}

// The outcome under its display labels: anonymous speakers "Speaker 1", "Speaker 2", ... by
// first speech, named ones as they are.
struct Relabelled {
    std::vector<SpeakerSpan> spans;
    std::map<std::string, std::vector<float>> embeddings;
    std::map<std::string, float> confidence;
    std::map<std::string, std::string> affiliations;
};

// The label map and the renumbered spans both come from the original spans. Taking the map from
// spans already renumbered would no longer match the keys of the other three maps.
Relabelled relabel(const DiarizationOutcome& outcome) {
    const auto labels = SpeakerTurns::labelMap(outcome.spans);
    return {SpeakerTurns::renumber(outcome.spans), relabelled(outcome.embeddings, labels),
            relabelled(outcome.confidence, labels), relabelled(outcome.affiliations, labels)};
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
    return text;
}

}  // namespace

TranscribeStage::TranscribeStage(std::shared_ptr<const Transcriber> transcriber, std::string model,
                                 std::shared_ptr<const Diarizer> diarizer, bool roomMode, LogFunction log)
    : transcriber_(std::move(transcriber)),
      model_(std::move(model)),
      diarizer_(std::move(diarizer)),
      roomMode_(roomMode),
      log_(std::move(log)) {}

std::shared_ptr<TranscribeStage> TranscribeStage::fromSettings(
    std::string model, bool rememberVoices, float matchThreshold, bool roomMode,
    std::optional<float> clusteringThreshold, std::shared_ptr<platform::speech::RecognizerBackend> recognizer,
    LogFunction log) {
    std::shared_ptr<const Transcriber> transcriber;
    if (recognizer) {
        transcriber = std::make_shared<SpeechTranscriberEngine>(std::move(recognizer));
    } else {
        transcriber = std::make_shared<StubTranscriber>();
    }
    std::shared_ptr<const Diarizer> diarizer;
    // Room mode needs a diarizer even when no voices are remembered, since roomTranscript gives up
    // without one.
    if (rememberVoices || roomMode) {
        // The log function is copied here, not moved, because the stage takes it over in the
        // return below.
        diarizer = std::make_shared<AurivoxDiarizer>(rememberVoices, matchThreshold, clusteringThreshold, roomMode, log);
    }
    return std::make_shared<TranscribeStage>(std::move(transcriber), std::move(model), std::move(diarizer), roomMode,
                                             std::move(log));
}

std::shared_ptr<platform::speech::RecognizerBackend> TranscribeStage::standardRecognizer() {
    return platform::speech::PocketSphinxBackend::standard();
}

void TranscribeStage::log(const std::string& line) const {
    // Calling an empty std::function throws, so the default argument has to be caught here.
    if (log_) {
        log_(line);
    } else {
        Log::write(line);
    }
}

std::string TranscribeStage::timedParagraphs(const std::vector<TranscribedSegment>& segments, size_t target) {
    return TranscriptNote::timedParagraphs(segments, target);
}

std::string TranscribeStage::formatTranscript(std::string_view text) { return TranscriptFormatter::format(text); }

void TranscribeStage::run(PipelineContext& context, std::stop_token stop) {
    const Url audio = context.archivedAudioURL.value_or(context.recording.audioURL);
    const Recording recording = context.recording;

    std::optional<SpeakerTranscript> transcript;
    std::optional<Url> diarizedTrack;
    if (roomMode_) {
        // Without a separate microphone track the room path works on the whole audio. The chosen
        // track is kept because the sample windows are times within it and SpeakerData needs the
        // matching file.
        diarizedTrack = recording.micAudioURL.value_or(audio);
        transcript = roomTranscript(*diarizedTrack, stop);
    } else if (recording.micAudioURL && recording.systemAudioURL) {
        diarizedTrack = *recording.systemAudioURL;
        // A missing offset counts as 0, which treats both tracks as starting together.
        transcript = attributedTranscript(*recording.micAudioURL, *recording.systemAudioURL,
                                          recording.systemAudioStartOffset.value_or(0), stop);
    }

    if (transcript) {
        // Both branches that can produce a transcript set diarizedTrack first, so it has a value
        // here.
        SpeakerData::write(context, transcript->embeddings, transcript->sampleWindows, *diarizedTrack,
                           transcript->confidence, [this](const std::string& line) { log(line); });
        TranscriptNote::write(context, recording, transcript->markdown,
                              {transcript->speakers, transcript->confidence, transcript->affiliations});
        return;
    }

    // Nothing catches errors here, so they leave run() before a note is written. The call gets the
    // same stop token as the attempts before it.
    const auto segments = transcriber_->transcribeSegments(audio.path(), model_, stop);
    TranscriptNote::write(context, recording, TranscriptNote::plainBody(segments), {});
}

std::optional<TranscribeStage::SpeakerTranscript> TranscribeStage::roomTranscript(const Url& micURL,
                                                                                  std::stop_token stop) const {
    std::vector<TranscribedSegment> segments;
    try {
        segments = transcriber_->transcribeSegments(micURL.path(), model_, stop);
    } catch (const std::exception& error) {
        log(std::string("transcribe: room attribution failed (") + error.what() + ") \u2014 using the plain transcript");
        return std::nullopt;
    }
    const auto kept = withSpeech(segments);
    // Unlike the call path, which still has "Me" and "Others" to offer, the room path has nothing
    // to tell voices apart without a diarizer and leaves the work to the plain transcript.
    if (kept.empty() || !diarizer_) return std::nullopt;

    DiarizationOutcome outcome;
    try {
        // The room has no second track to enroll the user's voice from, hence nullopt where the
        // call path passes the microphone.
        outcome = diarizer_->diarize(micURL.path(), std::nullopt, stop);
    } catch (const std::exception& error) {
        log(std::string("transcribe: room diarization unavailable (") + error.what() +
            ") \u2014 one unlabeled transcript");
        return std::nullopt;
    }
    Relabelled labelled = relabel(outcome);

    // The turns are built from the renamed spans, so their labels agree with the keys of the maps
    // returned below.
    const auto turns =
        SpeakerTurns::turns(SpeakerTurns::assign(kept, labelled.spans, roomFallbackLabel), maxTurnCharacters);
    if (turns.empty()) return std::nullopt;
    auto speakers = SpeakerTurns::speakers(turns);
    log("transcribe: room \u2014 " + platform::foundation::countText(static_cast<std::int64_t>(turns.size()), "turn", "turns") + " across " +
        platform::foundation::countText(static_cast<std::int64_t>(speakers.size()), "voice", "voices") + ": " + joined(speakers));

    // The speakers are moved only now, after the log line has read them. The spans are read for
    // the sample windows and must not be moved out before that.
    return SpeakerTranscript{
        SpeakerTurns::markdown(turns, anyTimed(kept)),
        std::move(speakers),
        std::move(labelled.embeddings),
        SpeakerTurns::sampleWindows(labelled.spans, clipMaxSeconds, clipMinSeconds, clipOnsetSkip),
        std::move(labelled.confidence),
        std::move(labelled.affiliations),
    };
}

std::optional<TranscribeStage::SpeakerTranscript> TranscribeStage::attributedTranscript(const Url& micURL,
                                                                                        const Url& sysURL,
                                                                                        double offset,
                                                                                        std::stop_token stop) const {
    std::vector<TranscribedSegment> micSegments;
    std::vector<TranscribedSegment> sysSegments;
    try {
        micSegments = transcriber_->transcribeSegments(micURL.path(), model_, stop);
        // Both tracks share one try block: if either fails, the other's segments are dropped too
        // and the mixed audio is used, so the note does not hold only one side of the call.
        sysSegments = transcriber_->transcribeSegments(sysURL.path(), model_, stop);
    } catch (const std::exception& error) {
        log(std::string("transcribe: attribution failed (") + error.what() + ") \u2014 using the mixed transcript");
        return std::nullopt;
    }
    const auto micKept = withSpeech(micSegments);
    const auto sysKept = withSpeech(sysSegments);

    // Stays empty without a diarizer, without speech on the system track or after a failed
    // diarization. The system segments then go to assign() with no spans and with "Others" as the
    // fallback label.
    Relabelled labelled;
    if (diarizer_ && !sysKept.empty()) {
        try {
            labelled = relabel(diarizer_->diarize(sysURL.path(), micURL.path(), stop));
        } catch (const std::exception& error) {
            log(std::string("transcribe: diarization unavailable (") + error.what() +
                ") \u2014 labeling the other side as one voice");
            labelled = {};
        }
    }
    // Judged on the segments as transcribed, before the offset is added. An untimed system segment
    // from 0 to 0 with an offset of 2 would otherwise look as if it started at 2 s.
    const bool timed = anyTimed(micKept) || anyTimed(sysKept);

    std::vector<AttributedSegment> all;
    // The list is not in time order: the microphone's segments all come first and the system
    // track's follow.
    for (const TranscribedSegment& segment : micKept) all.push_back({std::string(selfLabel), segment.start, segment.text});
    // Speakers are decided in the system track's own time, then moved onto the microphone's.
    for (AttributedSegment segment : SpeakerTurns::assign(sysKept, labelled.spans, othersLabel)) {
        // With an offset of 1.5, system speech at 10 s lands at 11.5 s. The spans are not shifted,
        // so the sample windows below still fit the system track's file.
        segment.start += offset;
        all.push_back(std::move(segment));
    }
    const auto turns = SpeakerTurns::turns(all, maxTurnCharacters);
    // When neither track has speech there are no turns, and run() transcribes the mixed audio
    // instead.
    if (turns.empty()) return std::nullopt;
    auto speakers = SpeakerTurns::speakers(turns);
    log("transcribe: attributed " + platform::foundation::countText(static_cast<std::int64_t>(turns.size()), "turn", "turns") + " across " +
        platform::foundation::countText(static_cast<std::int64_t>(speakers.size()), "speaker", "speakers"));

    return SpeakerTranscript{
        SpeakerTurns::markdown(turns, timed),
        std::move(speakers),
        std::move(labelled.embeddings),
        SpeakerTurns::sampleWindows(labelled.spans, clipMaxSeconds, clipMinSeconds, clipOnsetSkip),
        std::move(labelled.confidence),
        std::move(labelled.affiliations),
    };
}

}  // namespace mirelo
