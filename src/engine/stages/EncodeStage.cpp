/*
 * Settles which file a run keeps as its archive, exporting a CAF capture through the mixer and
 * passing other audio on untouched.
 */
#include "engine/stages/EncodeStage.h"

#include <algorithm>
#include <utility>

#include "core/audio/AudioMixer.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

EncodeStage::EncodeStage(std::string codec) : codec_(std::move(codec)) {}

bool EncodeStage::supports(std::string_view codec) {
    return std::find(codecs.begin(), codecs.end(), codec) != codecs.end();
}

void EncodeStage::run(PipelineContext& context, std::stop_token) {
    const auto& audio = context.recording.audioURL;
    if (Text::lowercased(audio.pathExtension()) != "caf") {
        context.archivedAudioURL = audio;
        return;
    }
    const auto target = audio.deletingLastPathComponent().appending(archiveFileName);
    const auto archive = AudioMixer::mix({audio}, target, [](std::string) {});
    // When mix gives no file, the capture itself becomes the archive, so archivedAudioURL is set
    // on both paths through run.
    context.archivedAudioURL = archive.value_or(audio);
}

}  // namespace mirelo
