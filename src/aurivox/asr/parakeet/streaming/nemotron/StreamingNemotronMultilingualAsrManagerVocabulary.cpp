/*
 * Biases streaming token choice toward custom vocabulary terms. Setting the terms rebuilds a
 * shared bias object under the manager's mutex, and each later token choice reads it: the row's
 * plain winner is compared with the candidates' boosted logits, and the best score is taken.
 * Because boosts need logits, the rebuild may also load a step decoder that yields them. With no
 * bias object, choices fall back to the plain argmax.
 */
#include <cstdio>
#include <filesystem>

#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/modelnames/NemotronMultilingualStreaming.h"
#include "platform/accelerate/vDSP.h"
#include "platform/coreml/Float16.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
namespace multilingualNames = ModelNames::NemotronMultilingualStreaming;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

constexpr float defaultBoost = 4.5f;
constexpr float largestWeight = 6.0f;
constexpr std::string_view asrManagerVocabularyFamily = "Nemotron multilingual";

}  // namespace

// Unset, empty, "0" and "false" in any letter case mean off. Every other value turns logging on,
// including "no".
bool StreamingNemotronMultilingualAsrManager::readBiasLogEnabled(const platform::foundation::Environment& environment) {
    const std::optional<std::string> value = environment.value("AURIVOX_BIAS_LOG");
    if (!value || value->empty()) return false;
    const std::string lowered = platform::foundation::Text::lowercased(*value);
    return lowered != "0" && lowered != "false";
}

bool StreamingNemotronMultilingualAsrManager::nemotronBiasLogEnabled() {
    // Read once per process, so a change to the environment after the first call has no effect.
    static const bool enabled = readBiasLogEnabled(platform::foundation::Environment::process());
    return enabled;
}

// The fast paths index storage directly: offset 100, stride 2 and v 3 read element 106. Nothing
// here checks the range, so callers must keep v between 0 and count - 1.
float StreamingNemotronMultilingualAsrManager::LogitRow::at(std::int64_t v) const {
    if (linear) return static_cast<float>(array->value(v));
    const std::int64_t offsetOfV = offset + v * stride;
    if (f32) return f32[offsetOfV];
    if (f16) return platform::coreml::Float16::toFloat(f16[offsetOfV]);
    return static_cast<float>(array->valueAtStorageOffset(offsetOfV));
}

// True only when a bias exists and some loaded decoder can give logits. drainPath relies on this
// to pass over the argmax path, whose output leaves nothing to boost.
bool StreamingNemotronMultilingualAsrManager::vocabularyBiasPrefersLogits() const {
    return vocabularyBias_ && (decoderJoint_ || (decoder_ && joint_));
}

std::int64_t StreamingNemotronMultilingualAsrManager::selectToken(const MLMultiArray& logits) {
    std::int64_t plain = 0;
    // Starts in linear mode, which works through the array's own indexing for any type or layout.
    // Offset 0 and stride 1 become valid for raw access only once the packed float32 test below
    // has passed.
    LogitRow row{&logits, nullptr, nullptr, 0, 1, logits.count(), true};
    if (logits.count() > 0 && logits.dataType() == MLMultiArrayDataType::float32 && logits.isPacked()) {
        row.f32 = static_cast<const float*>(logits.dataPointer());
        row.linear = false;
        plain = static_cast<std::int64_t>(
            platform::accelerate::vDSP::maxvi(row.f32, static_cast<std::size_t>(logits.count())).index);
    } else {
        // Empty arrays also come this way, so maxvi is never handed a zero length.
        plain = detail::argMax(logits, detail::outputName(asrManagerVocabularyFamily, "joint", "logits"));
    }
    return biasedChoice(plain, row);
}

// The plain winner enters with its raw logit and each candidate with its boost added. With a plain
// logit of 10.0, a candidate at 6.0 plus 4.5 scores 10.5 and wins, while one at 5.5 only ties and
// loses, because the comparison is strict. A plain winner that is itself a candidate can raise the
// bar with its own boost.
std::int64_t StreamingNemotronMultilingualAsrManager::biasedChoice(std::int64_t plain, const LogitRow& row) {
    if (!vocabularyBias_) return plain;
    const std::vector<NemotronVocabularyBias::Candidate>& candidates = vocabularyBias_->candidates();
    if (candidates.empty()) return plain;
    const float plainLogit = row.at(plain);
    float best = plainLogit;
    std::int64_t chosen = plain;
    for (const auto& candidate : candidates) {
        // Must come before row.at, which would read outside the row for such an id.
        if (candidate.tokenId < 0 || candidate.tokenId >= row.count) continue;
        const float score = row.at(candidate.tokenId) + candidate.boost;
        if (best < score) best = score, chosen = candidate.tokenId;
    }
    if (chosen != plain && nemotronBiasLogEnabled()) {
        const auto piece = [&](std::int64_t id) -> std::string {
            if (!tokenizer_) return "?";
            return tokenizer_->rawToken(id).value_or("?");
        };
        // Both numbers are raw logits without the boost, so the chosen token can show the lower
        // one.
        const std::string line = "bias-flip: '" + (plain == config_.blankIdx ? std::string("<blank>") : piece(plain)) +
                                 "'(" + platform::foundation::decimalText(plainLogit) + ") -> '" + piece(chosen) +
                                 "'(" + platform::foundation::decimalText(row.at(chosen)) + ")\n";
        std::fputs(line.c_str(), stderr);
    }
    return chosen;
}

void StreamingNemotronMultilingualAsrManager::setCustomVocabulary(std::vector<CustomVocabularyTerm> terms) {
    const std::lock_guard lock(mutex_);
    vocabularyTerms_ = std::move(terms);
    rebuildVocabularyBias();
}

// Expects mutex_ to be held, as setCustomVocabulary does. Each exit leaves the bias either cleared
// or freshly built, so no bias from earlier terms survives. Without a tokenizer the terms stay
// stored, and a later call can still build from them.
void StreamingNemotronMultilingualAsrManager::rebuildVocabularyBias() {
    if (vocabularyTerms_.empty() || !tokenizer_) {
        vocabularyBias_.reset();
        return;
    }
    // Biased decoding needs logits, which the fused-argmax model does not give.
    if (!decoderJointNoEncProj_ && decoderJointArgmax_ && !decoderJoint_ && !(decoder_ && joint_)) {
        // Load failures are logged inside rather than thrown, so success is judged by whether
        // decoderJoint_ is set afterwards.
        loadLogitsStepDecoderForVocabulary();
        if (!decoderJoint_) {
            vocabularyBias_.reset();
            logger_.error(
                "Custom vocabulary requires a logits-producing step decoder, but only the fused-argmax "
                "(decoder_joint_argmax) asset is loaded. Vocabulary biasing is DISABLED. Ship the "
                "decoder_joint_noencproj or decoder_joint asset to enable it.");
            return;
        }
    }
    std::size_t overweight = 0;
    // Only counts for the warning; the terms go on to make unchanged. A weight of exactly 6.0 is
    // not counted, 6.5 is.
    for (const auto& term : vocabularyTerms_)
        if (term.weight && *term.weight > largestWeight) ++overweight;
    if (overweight > 0)
        logger_.warning("Custom vocabulary: " + platform::foundation::countText(static_cast<std::int64_t>(overweight), "term", "terms") +
                        " with weight > 6.0 " + (overweight == 1 ? "uses" : "use") +
                        " the 4.5 default instead (a weight that large is a CTC rescoring value, not a per-token "
                        "logit bonus)");
    // Holds just the ids from 0 to vocabSize - 1 that have a piece; gaps are skipped.
    std::map<std::int64_t, std::string> pieces;
    const auto& idToToken = tokenizer_->base().idToToken();
    for (std::int64_t id = 0; id < config_.vocabSize; ++id)
        if (const auto found = idToToken.find(id); found != idToToken.end()) pieces.emplace(id, found->second);
    vocabularyBias_ = NemotronVocabularyBias::make(vocabularyTerms_, pieces, defaultBoost);
    if (!vocabularyBias_) {
        logger_.warning("Custom vocabulary: no usable terms after length/weight guards");
    } else if (!decoderJointNoEncProj_ && decoderJointArgmax_) {
        logger_.info(
            "Custom vocabulary active: preferring the logits-producing step decoder over the fused-argmax "
            "(decoder_joint_argmax) asset so emissions can be biased");
    }
}

// Returns silently when there is nothing to do or no asset on disk. An exception while loading
// becomes a warning, so setting a vocabulary does not fail because of it; decoderJoint_ then stays
// empty and the caller decides what follows.
void StreamingNemotronMultilingualAsrManager::loadLogitsStepDecoderForVocabulary() {
    if (decoderJoint_ || !modelDirectory_) return;
    const fs::path& folder = *modelDirectory_;
    if (!fs::exists(folder / multilingualNames::decoderJointFile) && !fs::exists(folder / multilingualNames::decoderJointPackage)) return;
    try {
        decoderJoint_ = loadBundle(locateModelBundle(folder, multilingualNames::decoderJointFile, multilingualNames::decoderJointPackage),
                                   mlConfiguration_);
        logger_.info(
            "Loaded decoder_joint for custom vocabulary \u2014 the fused-argmax (B2) path exposes no logits, so biased "
            "decoding uses B1");
    } catch (const std::exception& error) {
        logger_.warning("Custom vocabulary: failed to load decoder_joint from " + folder.string() + ": " + error.what());
    }
}

}  // namespace aurivox
