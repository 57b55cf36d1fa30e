#include <filesystem>

#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/modelnames/NemotronMultilingualStreaming.h"

namespace aurivox {

namespace fs = std::filesystem;
namespace names = ModelNames::NemotronMultilingualStreaming;

void StreamingNemotronMultilingualAsrManager::rebuildVocabularyBias() {
    if (vocabularyTerms_.empty() || !tokenizer_) {
        vocabularyBias_.reset();
        return;
    }
    // Biased decoding needs logits, which the fused-argmax model does not give.
    if (!decoderJointNoEncProj_ && decoderJointArgmax_ && !decoderJoint_ && !(decoder_ && joint_))
        loadLogitsStepDecoderForVocabulary();
    // The bias is built from the terms by NemotronVocabularyBias, which cannot be made from
    // terms yet: no bias results.
    vocabularyBias_.reset();
}

void StreamingNemotronMultilingualAsrManager::loadLogitsStepDecoderForVocabulary() {
    if (decoderJoint_ || !modelDirectory_) return;
    const fs::path& folder = *modelDirectory_;
    if (!fs::exists(folder / names::decoderJointFile) && !fs::exists(folder / names::decoderJointPackage)) return;
    try {
        decoderJoint_ = loadBundle(locateModelBundle(folder, names::decoderJointFile, names::decoderJointPackage),
                                   mlConfiguration_);
        logger_.info(
            "Loaded decoder_joint for custom vocabulary \u2014 the fused-argmax (B2) path exposes no logits, so biased "
            "decoding uses B1");
    } catch (const std::exception& error) {
        logger_.warning("Custom vocabulary: failed to load decoder_joint from " + folder.string() + ": " + error.what());
    }
}

}  // namespace aurivox
