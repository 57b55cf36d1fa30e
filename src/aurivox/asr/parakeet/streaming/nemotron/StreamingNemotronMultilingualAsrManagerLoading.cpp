/*
 * Loads a model folder into the manager and prepares it for decoding. loadFolder drops the old
 * models, reads and checks the metadata, loads the encoder and whichever decode models the folder
 * holds, then the tokenizer, and last builds states, prediction options and step buffers before a
 * warm-up. The order matters, since the later steps read what the earlier ones set: shapes come
 * from config_, options from the loaded models, and the warm-up needs the states. loadModels takes
 * mutex_; loadFolder and its helpers expect it to be held.
 */
#include <filesystem>
#include <limits>

#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/modelnames/NemotronMultilingualStreaming.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::NemotronMultilingualStreaming;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

// Gives null when the array cannot be made, so a failed allocation does not fail the whole load.
MLMultiArrayPtr tryArray(std::vector<std::int64_t> shape, MLMultiArrayDataType type) {
    try {
        return MLMultiArray::make(std::move(shape), type);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool smartSpeculativeOff(const std::string& value) {
    const std::string lowered = platform::foundation::Text::lowercased(value);
    // Compared in lower case, so "FALSE" and "No" count as off. Any other value, an empty one
    // included, does not.
    return lowered == "0" || lowered == "false" || lowered == "no";
}

}  // namespace

// Guards the casts to int32 in loadFolder, where a larger value would silently turn into another
// id: 2147483648 throws here instead of becoming -2147483648.
void StreamingNemotronMultilingualAsrManager::requireInt32Fields(const NemotronMultilingualStreamingConfig& config) {
    const std::pair<const char*, std::int64_t> fields[] = {{"blank_idx", config.blankIdx},
                                                           {"default_prompt_id", config.defaultPromptId}};
    for (const auto& [key, value] : fields) {
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            throw ASRError::processingFailed("metadata.json " + std::string(key) + " " + std::to_string(value) +
                                             " does not fit a 32-bit integer");
    }
}

std::optional<std::int64_t> StreamingNemotronMultilingualAsrManager::batchedFramesPerCall(
    const platform::coreml::MLModel& batchedJoint) {
    const auto& inputs = batchedJoint.modelDescription().inputDescriptionsByName;
    const auto found = inputs.find("encoder_proj");
    // A model without this input, or with an input that is no array, gives no count, and the
    // caller then keeps the K it had.
    if (found == inputs.end() || !found->second.multiArrayConstraint) return std::nullopt;
    const auto& shape = found->second.multiArrayConstraint->shape;
    if (shape.size() < 2 || shape[1] < 1) return std::nullopt;
    // The second dimension is the number of frames: an input of shape {1, 8, 640} gives 8. Values
    // below 1 were turned away above, since warm-up builds an array of this size.
    return shape[1];
}

void StreamingNemotronMultilingualAsrManager::makePredictionOptionsForModels() {
    // A model that was not loaded gives an empty option, so this can run over all seven whatever
    // the folder held. It must come after loading, because the options are built from the models'
    // own output descriptions.
    encoderPredictionOptions_ = makePredictionOptions(encoder_);
    decoderPredictionOptions_ = makePredictionOptions(decoder_);
    jointPredictionOptions_ = makePredictionOptions(joint_);
    decoderJointPredictionOptions_ = makePredictionOptions(decoderJoint_);
    decoderJointArgmaxPredictionOptions_ = makePredictionOptions(decoderJointArgmax_);
    decoderJointNoEncProjPredictionOptions_ = makePredictionOptions(decoderJointNoEncProj_);
    jointNoEncProjBatchedPredictionOptions_ = makePredictionOptions(jointNoEncProjBatched_);
}

void StreamingNemotronMultilingualAsrManager::makeStepBuffers() {
    encoderStepBuf_ = tryArray({1, config_.encoderDim, 1}, MLMultiArrayDataType::float32);
    encoderProjStepBuf_ = tryArray({1, 1, 640}, MLMultiArrayDataType::float32);
    // Assigned only when the array was made; clearModels has emptied the member before, so a
    // failure leaves it null.
    if (auto token = tryArray({1, 1}, MLMultiArrayDataType::int32)) tokenInputBuf_ = std::move(token);
    if (auto length = tryArray({1}, MLMultiArrayDataType::int32)) {
        // The length is set to 1 once here, matching the single token that tokenInputBuf_ has room
        // for.
        length->setValue(0, 1);
        tokenLenBuf_ = std::move(length);
    }
}

void StreamingNemotronMultilingualAsrManager::loadModels(const fs::path& from) {
    const std::lock_guard lock(mutex_);
    loadFolder(from);
}

void StreamingNemotronMultilingualAsrManager::clearModels() {
    // A reload chooses its decode path from the new folder alone, and one that fails keeps
    // nothing of the earlier folder: no model, and no folder to load a model from later. The
    // batched joint's frame count stays until a batched joint declares another.
    modelDirectory_.reset();
    for (auto* model : {&encoder_, &decoder_, &joint_, &decoderJoint_, &decoderJointArgmax_, &decoderJointNoEncProj_,
                        &jointNoEncProjBatched_})
        model->reset();
    for (auto* options : {&encoderPredictionOptions_, &decoderPredictionOptions_, &jointPredictionOptions_,
                          &decoderJointPredictionOptions_, &decoderJointArgmaxPredictionOptions_,
                          &decoderJointNoEncProjPredictionOptions_, &jointNoEncProjBatchedPredictionOptions_})
        options->reset();
    for (auto* buffer : {&encoderStepBuf_, &encoderProjStepBuf_, &encProjReusable_, &encProjBatchReusable_,
                         &tokenInputBuf_, &tokenLenBuf_})
        buffer->reset();
    // This state was made by the old encoder and must go with it. A new one is made only if the
    // next encoder declares states.
    encoderState_.reset();
}

void StreamingNemotronMultilingualAsrManager::loadFolder(const fs::path& from) {
    const platform::foundation::Environment& environment = platform::foundation::Environment::process();
    logger_.info("Loading Nemotron multilingual CoreML models from " + from.string() + "...");
    clearModels();
    const fs::path metadata = from / names::metadata;
    // Checked before any model is loaded, so a wrong folder fails quickly and with a message that
    // says what is missing.
    if (!fs::exists(metadata))
        throw ASRError::processingFailed("metadata.json not found at " + metadata.string() +
                                         ". The multilingual variant requires it for prompt_dictionary and "
                                         "lang_tag_token_ids.");
    // Read into a local and checked there: metadata that fails to parse or does not fit leaves
    // config_ untouched.
    NemotronMultilingualStreamingConfig read(metadata);
    requireInt32Fields(read);
    config_ = std::move(read);
    // Decoding starts from the blank id, as if no token had been emitted yet.
    lastToken_ = static_cast<std::int32_t>(config_.blankIdx);
    currentPromptId_ = static_cast<std::int32_t>(config_.defaultPromptId);
    logger_.info("Loaded multilingual config: " + std::to_string(config_.chunkMs) + "ms chunks, vocab=" +
                 std::to_string(config_.vocabSize) + ", " + std::to_string(config_.numPrompts) +
                 " prompts, default=" + std::to_string(config_.defaultPromptId));
    melExtractor_ = NemotronMelExtractor::standard(static_cast<int>(config_.melFeatures));
    prefetchMelExtractor_ = NemotronMelExtractor::standard(static_cast<int>(config_.melFeatures));

    // Looks up one variable per model, so that a single model can be moved to other compute units
    // while the rest keep mlConfiguration_.
    const auto overridden = [&](std::string_view variable) {
        return computeUnitOverride(variable, mlConfiguration_, logger_, environment);
    };
    // The encoder has no fallback: if neither its compiled nor its packaged form is in the folder,
    // locateModelBundle throws and the load ends here.
    encoder_ = loadBundle(locateModelBundle(from, names::encoderFile, names::encoderPackage),
                          overridden("AURIVOX_ENCODER_CU"));
    if (!encoder_->modelDescription().stateDescriptionsByName.empty()) {
        encoderState_ = encoder_->makeState();
        logger_.info("Loaded stateful encoder (MLState cache) \u2014 using model-state cache path");
    }
    // A model that is absent becomes null, which later code takes as "path not available". One
    // that is present but cannot be compiled or loaded still throws.
    const auto optional = [&](std::string_view compiled, std::string_view package,
                              const platform::coreml::MLModelConfiguration& configuration)
        -> std::shared_ptr<platform::coreml::MLModel> {
        const auto located = locateOptionalModelBundle(from, compiled, package);
        return located ? loadBundle(*located, configuration) : nullptr;
    };
    // These two are loaded whenever they exist, even if a fused model below is found as well. A
    // missing one is no error here; ready() tells whether a usable set came together.
    decoder_ = optional(names::decoderFile, names::decoderPackage, overridden("AURIVOX_DECODER_CU"));
    joint_ = optional(names::jointFile, names::jointPackage, overridden("AURIVOX_JOINT_CU"));
    decoderJointArgmax_ = optional(names::decoderJointArgmaxFile, names::decoderJointArgmaxPackage,
                                   overridden("AURIVOX_DECODERJOINT_CU"));
    if (decoderJointArgmax_) logger_.info("Loaded decoder_joint_argmax \u2014 using triple-fusion inner-loop path");
    // The fused models are tried in a fixed order and the search stops at the first hit. A folder
    // with both decoder_joint_argmax and decoder_joint loads only the first, so at most one of the
    // three pointers is set.
    if (!decoderJointArgmax_) {
        decoderJointNoEncProj_ =
            optional(names::decoderJointNoEncProjFile, names::decoderJointNoEncProjPackage, mlConfiguration_);
        if (decoderJointNoEncProj_) logger_.info("Loaded decoder_joint_noencproj \u2014 using B3+B1 inner-loop path");
    }
    if (!decoderJointArgmax_ && !decoderJointNoEncProj_) {
        decoderJoint_ = optional(names::decoderJointFile, names::decoderJointPackage, mlConfiguration_);
        if (decoderJoint_) logger_.info("Loaded decoder_joint \u2014 using merged inner-loop path");
    }
    jointNoEncProjBatched_ = optional(names::jointNoEncProjBatchedFile, names::jointNoEncProjBatchedPackage,
                                      overridden("AURIVOX_JOINT_BATCHED_CU"));
    if (jointNoEncProjBatched_) {
        logger_.info("Loaded joint_noencproj_batched \u2014 smart speculative-blank path available");
        // K must be known before warmupModels, which shapes its encoder_proj input as {1, K, 640}.
        if (const auto k = batchedFramesPerCall(*jointNoEncProjBatched_)) {
            jointNoEncProjBatchedK_ = *k;
            logger_.info("Smart-spec K = " + std::to_string(jointNoEncProjBatchedK_) +
                         " (from joint_noencproj_batched encoder_proj input shape)");
        }
    }

    // This block only reports. The variable picks the log line, while the batched joint stays
    // loaded in each case.
    const std::optional<std::string> smart = environment.value("AURIVOX_ENABLE_SMART_SPECULATIVE");
    if (smart && smartSpeculativeOff(*smart)) {
        logger_.info("Smart-spec: explicitly disabled via AURIVOX_ENABLE_SMART_SPECULATIVE=" + *smart);
    } else if (!jointNoEncProjBatched_) {
        const std::string line = "Smart-spec: assets missing (" + std::string(names::jointNoEncProjBatchedPackage) +
                                 "); falling back to legacy inner loop";
        // Missing assets are a warning only if the variable was set; without it the fallback is an
        // ordinary case.
        if (smart) logger_.warning(line);
        else logger_.info(line);
    } else {
        logger_.info("Smart-spec: enabled (default-on; assets present; K=" + std::to_string(jointNoEncProjBatchedK_) + ")");
    }

    // The language tag ids come from config_, so the metadata has to be in place before the
    // tokenizer is built.
    tokenizer_ = std::make_shared<const NemotronMultilingualTokenizer>(from / names::tokenizer, config_.langTagTokenIds);
    transcript_.clear();  // the ids so far are read with the new vocabulary from now on
    // Every model and the tokenizer came from this folder: later loads (the vocabulary's step
    // decoder) may come from it too.
    modelDirectory_ = from;
    // Runs after modelDirectory_ is set, since the step decoder for the vocabulary may be loaded
    // from that folder.
    rebuildVocabularyBias();
    // Has to precede warmupModels, which returns at once if a cache or a decoder state is null.
    resetStates();
    // Also before the warm-up, where the batched joint is run with its prediction options.
    makePredictionOptionsForModels();
    makeStepBuffers();
    warmupModels();
    logger_.info("Nemotron multilingual models loaded successfully (" + std::to_string(config_.chunkMs) +
                 "ms chunks).");
}

}  // namespace aurivox
