#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/SpeakerTurns.h"
#include "core/audio/TranscribedSegment.h"
#include "core/pipeline/PipelineStage.h"
#include "engine/stages/Diarizer.h"
#include "engine/stages/Transcriber.h"
#include "platform/speech/RecognizerBackend.h"

namespace mirelo {

// The built-in transcribe stage: turns the recording's audio into the transcript note in the
// run's scratch folder (TranscriptNote) and leaves the speaker data for voice harvesting
// (SpeakerData). One of three paths:
//
// - room mode: the microphone track is transcribed and diarized, every turn labelled;
// - a call with a microphone and a system track: the microphone is "Me", the system track is
//   transcribed and diarized (the user's voice enrolled from the microphone) and placed on
//   the microphone's timeline by the recording's system-audio offset;
// - otherwise, or when those give no labelled turn: one plain transcript of the whole audio.
//
// Only the plain path can fail the stage; the other two log why they gave up and fall back.
// `run` blocks its worker thread, one recognition or diarization after another (the
// microphone before the system track), and hands every call the stage's stop token.
class TranscribeStage final : public PipelineStage {
public:
    using LogFunction = std::function<void(const std::string&)>;

    static constexpr std::string_view noSpeech = "[no speech detected]";
    static constexpr std::string_view selfLabel = "Me";
    static constexpr std::string_view othersLabel = "Others";
    static constexpr std::string_view roomFallbackLabel = "Speaker 1";
    static constexpr std::int64_t maxTurnCharacters = 600;
    // The clip windows: at most 6 s, from spans of at least 1.5 s, a quarter second in.
    static constexpr double clipMaxSeconds = 6;
    static constexpr double clipMinSeconds = 1.5;
    static constexpr double clipOnsetSkip = 0.25;

    // A labelled transcript of the room or call path, under the final speaker labels.
    struct SpeakerTranscript {
        std::string markdown;                 // the turn lines
        std::vector<std::string> speakers;    // in order of first appearance
        std::map<std::string, std::vector<float>> embeddings;
        std::map<std::string, SpeakerTurns::SampleWindow> sampleWindows;  // in the diarized track's time
        std::map<std::string, float> confidence;
        std::map<std::string, std::string> affiliations;
    };

    // `transcriber` must not be null; without `diarizer` there are no labels but "Me" and
    // "Others". `log` receives every line (default: the app log).
    TranscribeStage(std::shared_ptr<const Transcriber> transcriber, std::string model,
                    std::shared_ptr<const Diarizer> diarizer, bool roomMode, LogFunction log = {});

    // The stage of one processing job, built from the settings: the on-device recognizer
    // (SpeechTranscriberEngine over `recognizer`) when there is one, else StubTranscriber; the
    // batch diarizer (AurivoxDiarizer) when voices are remembered or the recording is a room
    // recording, else none. Pass a clustering threshold only when the setting is above 0.
    // `recognizer` defaults to the product's (pocketsphinx); null means no recognizer.
    static std::shared_ptr<TranscribeStage> fromSettings(
        std::string model, bool rememberVoices, float matchThreshold, bool roomMode,
        std::optional<float> clusteringThreshold,
        std::shared_ptr<platform::speech::RecognizerBackend> recognizer = standardRecognizer(), LogFunction log = {});
    // The product's on-device recognizer backend.
    static std::shared_ptr<platform::speech::RecognizerBackend> standardRecognizer();

    StageID id() const override { return StageID::transcribe; }
    const std::shared_ptr<const Transcriber>& transcriber() const { return transcriber_; }
    const std::string& model() const { return model_; }
    const std::shared_ptr<const Diarizer>& diarizer() const { return diarizer_; }
    bool roomMode() const { return roomMode_; }

    // Reads the recording, `archivedAudioURL` and `scratchDir`; writes the note, the speaker
    // data, `transcriptURL` and the userInfo keys "slug", "meetingName", "speakerEmbeddings",
    // "speakerClips", "speakerConfidence". Throws the plain transcription's error unchanged
    // (nothing written) or the note's write error.
    void run(PipelineContext& context, std::stop_token stop) override;

    // The plain body's paragraphs (TranscriptNote::timedParagraphs).
    static std::string timedParagraphs(const std::vector<TranscribedSegment>& segments, size_t target);
    // TranscriptFormatter::format.
    static std::string formatTranscript(std::string_view text);

private:
    std::optional<SpeakerTranscript> roomTranscript(const platform::foundation::Url& micURL, std::stop_token stop) const;
    std::optional<SpeakerTranscript> attributedTranscript(const platform::foundation::Url& micURL,
                                                          const platform::foundation::Url& sysURL, double offset,
                                                          std::stop_token stop) const;
    void log(const std::string& line) const;

    std::shared_ptr<const Transcriber> transcriber_;
    std::string model_;
    std::shared_ptr<const Diarizer> diarizer_;
    bool roomMode_ = false;
    LogFunction log_;
};

}  // namespace mirelo
