#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/speech/RecognizerSession.h"
#include "platform/speech/detail/SilenceGate.h"
#include "platform/speech/detail/FrameLevels.h"

struct ps_decoder_s;
struct cmd_ln_s;

namespace platform::speech::detail {

// One pocketsphinx decoder listening continuously: audio goes in blocks of 2,048 samples,
// an utterance starts when the voice-activity detector hears speech and ends (a final
// result) when it hears silence again. Result times come from the decoder's frames, mapped
// back to the track's samples.
//
// Speech is recognised the same after however long a quiet lead, or none:
// - the decoder starts as if it had just heard a second of digital silence, and of any longer
//   quiet stretch of the track (digital silence, a codec's low noise) it hears only a second
//   of silence (SilenceGate), so a fresh decoder's start-up never opens an utterance on the
//   track's first moments, and what follows a quiet stretch meets the same decoder state
//   however long the stretch was;
// - an utterance that leaves no words, or whose sound never rose above the track's own quiet
//   (FrameLevels), gives no result and leaves no trace: the cepstral mean it would have moved
//   is put back to what it was before it, so the next speech is not decoded against the
//   average of noise. Volatile results wait until an utterance has risen above that quiet.
class PocketSphinxSession final : public RecognizerSession {
public:
    PocketSphinxSession(const std::filesystem::path& acousticModel, const std::filesystem::path& languageModel,
                        const std::filesystem::path& dictionary, bool volatileResults);
    ~PocketSphinxSession() override;
    PocketSphinxSession(const PocketSphinxSession&) = delete;
    PocketSphinxSession& operator=(const PocketSphinxSession&) = delete;

    RecognizerOutput accept(std::span<const std::int16_t> samples) override;
    RecognizerOutput finish() override;

    // Of a long quiet stretch, the silence the decoder hears (enough for its detector to end an
    // utterance, which it does half a second into silence).
    static constexpr std::int64_t keptSilenceSamples = 16000;
    // Audio whose 10 ms frames stay below this level (dB below full scale) is quiet.
    static constexpr double quietDecibels = -50.0;
    // How far above the track's quiet an utterance's loudest frame must rise to be speech.
    static constexpr double aboveQuietDecibels = 10.0;

private:
    void decode(std::span<const std::int16_t> samples, RecognizerOutput& out);
    void process(const std::int16_t* samples, size_t count, RecognizerOutput& out);
    void startUtterance();
    void endUtterance(RecognizerOutput& out);
    bool risenAboveQuiet() const;

    ps_decoder_s* decoder_ = nullptr;
    bool volatileResults_;
    std::int64_t samplesPerFrame_ = 160;
    SilenceGate gate_;
    FrameLevels levels_;
    std::vector<std::int16_t> passed_;   // what the gate let through of the last samples
    std::vector<std::int16_t> pending_;  // samples short of a whole block
    std::vector<float> meanBefore_;      // the cepstral mean when the utterance began
    double previousLoudest_;             // the block before the utterance holds its first frames
    double utteranceLoudest_;
    bool inUtterance_ = false;
    bool finished_ = false;
    std::string lastPartial_;
};

}  // namespace platform::speech::detail
