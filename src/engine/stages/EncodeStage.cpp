#include "engine/stages/EncodeStage.h"

#include <utility>

#include "core/audio/AudioMixer.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

EncodeStage::EncodeStage(std::string codec) : codec_(std::move(codec)) {}

void EncodeStage::run(PipelineContext& context, std::stop_token) {
    const auto& audio = context.recording.audioURL;
    if (Text::lowercased(audio.pathExtension()) != "caf") {
        context.archivedAudioURL = audio;
        return;
    }
    const auto target = audio.deletingLastPathComponent().appending(archiveFileName);
    const auto archive = AudioMixer::mix({audio}, target, [](std::string) {});
    context.archivedAudioURL = archive.value_or(audio);
}

}  // namespace mirelo
