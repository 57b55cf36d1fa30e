/*
 * Turns an English word into phoneme tokens with an encoder run once per word and a decoder run
 * once per token. The public calls take the lock and then load the vocabulary and both models if
 * any is lacking. The word becomes a row of ids, the encoder turns it into hidden states, and the
 * decoder is fed the growing prefix until it picks the end id or the step limit is reached. The
 * ids that are left are looked up as phonemes. The private methods take no lock and rely on the
 * caller holding it.
 */
#include "aurivox/tts/g2p/G2PModel.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/g2p/G2PModelError.h"
#include "aurivox/tts/g2p/detail/Seq2SeqArrays.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::foundation::Json;

namespace {

constexpr const char* vocabFile = "g2p_vocab.json";
constexpr const char* encoderBundle = "G2PEncoder.mlmodelc";
constexpr const char* decoderBundle = "G2PDecoder.mlmodelc";

// An integer that fits 32 bits; none for a fraction, a string or a value out of range. Large
// unsigned values are read as unsigned so that they cannot turn negative, and the range is tested
// before the cast: 4294967297 gives none, where a bare cast would give 1.
std::optional<std::int32_t> int32Of(const Json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        return static_cast<std::int32_t>(v);
    }
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// A decimal key with an optional sign; none for anything else or a value beyond 32 bits.
std::optional<std::int32_t> decimalKey(std::string_view key) {
    // std::from_chars accepts a minus sign but no plus, so the plus is removed here. The digit
    // test then refuses "+-5", which would otherwise be read as -5.
    if (!key.empty() && key.front() == '+') {
        key.remove_prefix(1);
        if (key.empty() || key.front() < '0' || key.front() > '9') return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    // Parsing stops without an error at the first character that is no digit, so the end is
    // checked too: "12a" yields 12 but is refused.
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return value;
}

fs::path modelFolder() { return TtsCacheDirectory::ensure() / "Models" / "kokoro"; }

// [1, L, L]: 0 where the column is at most the row, -10000 above it.
std::shared_ptr<MLMultiArray> causalMask(std::int64_t length) {
    auto mask = MLMultiArray::make({1, length, length}, MLMultiArrayDataType::float32);
    auto* data = static_cast<float*>(mask->dataPointer());
    for (std::int64_t row = 0; row < length; ++row) {
        // With length 3, row 1 holds 0, 0, -10000: position 1 is open to positions 0 and 1 and
        // masked from 2.
        for (std::int64_t col = 0; col < length; ++col) data[row * length + col] = col <= row ? 0.0f : -10000.0f;
    }
    return mask;
}

}  // namespace

G2PModel::G2PModel() : logger_(AppLogger::speechSynthesisSubsystem, LogCategory::g2pModel) {}

G2PModel& G2PModel::shared() {
    static G2PModel instance;
    return instance;
}

void G2PModel::loadIfNeeded() {
    // The vocabulary is stored before the models are loaded, so after a model failure this test
    // fails and the next call reads the vocabulary again as well.
    if (graphemeToId_ && encoder_ && decoder_) return;
    const fs::path folder = modelFolder();
    const fs::path vocabPath = folder / vocabFile;
    std::error_code error;
    if (!fs::exists(vocabPath, error)) {
        throw G2PModelError::vocabLoadFailed(std::string(vocabFile) + " not found at " + vocabPath.string());
    }
    const Json top = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(vocabPath));
    const auto invalid = [] { return G2PModelError::vocabLoadFailed("invalid JSON structure"); };
    if (!top.is_object()) throw invalid();
    const auto graphemes = top.find("grapheme_to_id");
    const auto phonemes = top.find("id_to_phoneme");
    if (graphemes == top.end() || !graphemes->is_object() || phonemes == top.end() || !phonemes->is_object()) {
        throw invalid();
    }
    // A value of the wrong type anywhere rejects the whole file, before any member has changed.
    // Entries of the right type that cannot be used are merely skipped further down.
    for (const auto& [key, value] : graphemes->items()) {
        if (!value.is_number_integer()) throw invalid();
    }
    for (const auto& [key, value] : phonemes->items()) {
        if (!value.is_string()) throw invalid();
    }

    std::unordered_map<std::string, std::int32_t> graphemeToId;
    for (const auto& [key, value] : graphemes->items()) {
        const auto id = int32Of(value);
        // The encoder looks up one character at a time, so a longer key could never match and is
        // left out.
        if (id && platform::foundation::Text::characterCount(key) == 1) graphemeToId.emplace(key, *id);
    }
    std::unordered_map<std::int32_t, std::string> idToPhoneme;
    for (const auto& [key, value] : phonemes->items()) {
        // Keys such as "5" and "+5" give the same id; emplace keeps the one visited first.
        if (const auto id = decimalKey(key)) idToPhoneme.emplace(*id, value.get<std::string>());
    }
    // The sizes are taken before the moves, which leave the local maps in an unspecified state.
    const std::size_t graphemeCount = graphemeToId.size();
    const std::size_t phonemeCount = idToPhoneme.size();
    graphemeToId_ = std::move(graphemeToId);
    idToPhoneme_ = std::move(idToPhoneme);
    // Overwrites a special id only when the file holds a 32-bit integer under that name; otherwise
    // the field keeps its current value.
    const auto special = [&](const char* name, std::int32_t& field) {
        if (const auto found = top.find(name); found != top.end()) {
            if (const auto id = int32Of(*found)) field = *id;
        }
    };
    special("bos_token_id", bosTokenId_);
    special("eos_token_id", eosTokenId_);
    special("unk_token_id", unkTokenId_);
    logger_.info("Loaded G2P vocab (" + std::to_string(graphemeCount) + " graphemes, " + std::to_string(phonemeCount) +
                 " phonemes)");

    // Both bundles are looked for before either is loaded, so a missing decoder is reported
    // without first loading the encoder.
    for (const char* bundle : {encoderBundle, decoderBundle}) {
        if (const auto missing = g2p_detail::missingBundle(folder, bundle)) throw G2PModelError::modelLoadFailed(*missing);
    }
    encoder_ = g2p_detail::loadCpuOnly(folder / encoderBundle);
    decoder_ = g2p_detail::loadCpuOnly(folder / decoderBundle);
    logger_.info("Loaded G2P CoreML models");
}

// The mutex is not recursive, so code that already holds it must call loadIfNeeded directly and
// not this method.
void G2PModel::ensureModelsAvailable() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
}

// Needs a loaded vocabulary, since the map is dereferenced unchecked. With the default special
// ids, a known character followed by an unknown one gives 1, the known id, 3, 2; an empty word
// gives 1, 2. Case is not folded here.
std::vector<std::int32_t> G2PModel::encoderIds(std::string_view word) const {
    std::vector<std::int32_t> ids{bosTokenId_};
    for (const auto& character : platform::foundation::Text::characters(word)) {
        const auto found = graphemeToId_->find(character);
        ids.push_back(found == graphemeToId_->end() ? unkTokenId_ : found->second);
    }
    ids.push_back(eosTokenId_);
    return ids;
}

std::optional<std::vector<std::string>> G2PModel::phonemize(std::string_view word) {
    std::lock_guard lock(mutex_);
    try {
        loadIfNeeded();
    } catch (const std::exception&) {
        // Only the presence of the variable counts, not its value.
        if (!platform::foundation::Environment::process().contains("CI")) throw;
        logger_.warning("G2P unavailable in CI, returning nil for word: " + std::string(word));
        return std::nullopt;
    }
    if (!graphemeToId_ || !idToPhoneme_ || !encoder_ || !decoder_) return std::nullopt;

    const auto inputIds = encoderIds(word);
    const auto hidden = g2p_detail::predictOutput(
        *encoder_, MLDictionaryFeatureProvider({{"input_ids", MLFeatureValue(g2p_detail::idRow(inputIds))}}),
        "encoder_hidden_states");
    if (!hidden) throw G2PModelError::encoderPredictionFailed();

    std::vector<std::int32_t> prefix{bosTokenId_};
    // The decoder gets the whole prefix again at each step, so ids, positions and mask are rebuilt
    // to the same length. Reaching the limit is no error: the tokens chosen so far are used.
    for (int step = 0; step < maxDecodeSteps; ++step) {
        const auto length = static_cast<std::int64_t>(prefix.size());
        std::vector<std::int32_t> positions(prefix.size());
        // Positions start at 2, so a prefix of three ids has positions 2, 3, 4.
        for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<std::int32_t>(i + 2);
        const MLDictionaryFeatureProvider input({
            {"decoder_input_ids", MLFeatureValue(g2p_detail::idRow(prefix))},
            {"encoder_hidden_states", MLFeatureValue(hidden)},
            {"position_ids", MLFeatureValue(g2p_detail::idRow(positions))},
            {"causal_mask", MLFeatureValue(causalMask(length))},
        });
        const auto logits = g2p_detail::predictOutput(*decoder_, input, "logits");
        if (!logits) throw G2PModelError::decoderPredictionFailed();
        // The logits at the last prefix position choose the token that follows it.
        const auto next = g2p_detail::greedyChoice(*logits, length - 1);
        if (!next) throw G2PModelError::decoderPredictionFailed();
        if (*next == eosTokenId_) break;
        prefix.push_back(*next);
    }

    std::vector<std::string> tokens;
    for (const std::int32_t id : prefix) {
        // The prefix still begins with the start id, and the model may also pick special ids
        // midway; none of them is a phoneme. Ids without a vocabulary entry are dropped silently.
        if (id == 0 || id == bosTokenId_ || id == eosTokenId_ || id == unkTokenId_) continue;
        if (const auto found = idToPhoneme_->find(id); found != idToPhoneme_->end()) tokens.push_back(found->second);
    }
    if (tokens.empty()) return std::nullopt;
    return tokens;
}

}  // namespace aurivox
