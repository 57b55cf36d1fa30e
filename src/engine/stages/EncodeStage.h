#pragma once

#include <array>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/pipeline/PipelineStage.h"

namespace mirelo {

// The built-in encode stage: a CAF capture ("caf" in any letter case) is exported as an AAC
// copy, "audio-archive.m4a" beside it, which becomes the run's `archivedAudioURL`; any other
// audio, or a capture that cannot be exported, is its own archive. Never throws; blocks its
// worker thread for the export.
class EncodeStage final : public PipelineStage {
public:
    static constexpr std::string_view archiveFileName = "audio-archive.m4a";

    // `codec` is the configured archive codec; the archive is always the mixer's m4a export,
    // so it is kept but not consulted.
    explicit EncodeStage(std::string codec);

    // The archive codec names this stage knows, the first the default: each names the form
    // the archive is made in.
    static constexpr std::array<std::string_view, 1> codecs{"m4a-aac-256"};
    // Whether `codec` is one of them, exactly as written.
    static bool supports(std::string_view codec);

    StageID id() const override { return StageID::encode; }
    const std::string& codec() const { return codec_; }

    void run(PipelineContext& context, std::stop_token stop) override;

private:
    std::string codec_;
};

}  // namespace mirelo
