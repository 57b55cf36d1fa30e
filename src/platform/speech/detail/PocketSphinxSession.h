#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/speech/RecognizerSession.h"

struct ps_decoder_s;
struct cmd_ln_s;

namespace platform::speech::detail {

// One pocketsphinx decoder listening continuously: audio goes in blocks of 2,048 samples,
// an utterance starts when the voice-activity detector hears speech and ends (a final
// result) when it hears silence again. Result times come from the decoder's frames, which
// count from the first sample of the session.
class PocketSphinxSession final : public RecognizerSession {
public:
    PocketSphinxSession(const std::filesystem::path& acousticModel, const std::filesystem::path& languageModel,
                        const std::filesystem::path& dictionary, bool volatileResults);
    ~PocketSphinxSession() override;
    PocketSphinxSession(const PocketSphinxSession&) = delete;
    PocketSphinxSession& operator=(const PocketSphinxSession&) = delete;

    RecognizerOutput accept(std::span<const std::int16_t> samples) override;
    RecognizerOutput finish() override;

private:
    void process(const std::int16_t* samples, size_t count, RecognizerOutput& out);
    void endUtterance(RecognizerOutput& out);

    ps_decoder_s* decoder_ = nullptr;
    bool volatileResults_;
    std::int64_t samplesPerFrame_ = 160;
    std::vector<std::int16_t> pending_;  // samples short of a whole block
    std::int64_t samplesFed_ = 0;
    bool inUtterance_ = false;
    bool finished_ = false;
    std::string lastPartial_;
};

}  // namespace platform::speech::detail
