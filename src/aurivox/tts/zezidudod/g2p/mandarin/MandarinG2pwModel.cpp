/*
 * Encodes a sentence once, runs the model once for each usable target, and picks the best-scoring
 * label among the candidates the catalog gives for that character. disambiguate() drives the work:
 * runOne() wraps the encoded rows with makeInt32Array(), predicts, and passes the logits through
 * flatten(), so that a position in the flat scores is a label index. Only disambiguate() takes the
 * mutex, so runOne() relies on its caller holding it.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2pwModel.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "aurivox/asr/parakeet/detail/ShapeText.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2pwInferenceError.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

}  // namespace

MandarinG2pwModel::MandarinG2pwModel(std::shared_ptr<platform::coreml::MLModel> model, MandarinBertTokenizer tokenizer,
                                     MandarinPolyphoneCatalog catalog, int maxLength)
    : model_(std::move(model)), tokenizer_(std::move(tokenizer)), catalog_(std::move(catalog)), maxLength_(maxLength) {
    // Tests the member, not the parameter: the parameter has been moved from by now and is null
    // for every model.
    if (!model_) throw std::invalid_argument("MandarinG2pwModel: no model");
    if (maxLength_ < 2) throw std::invalid_argument("MandarinG2pwModel: maxLength must be at least 2");
}

std::unordered_map<int, std::string> MandarinG2pwModel::disambiguate(const std::vector<std::string>& characters,
                                                                     const std::vector<int>& targets) {
    std::lock_guard lock(mutex_);
    std::unordered_map<int, std::string> result;
    // Leaves before encoding, so a sentence without targets costs neither tokenizing nor a
    // prediction.
    if (targets.empty()) return result;
    // One encoding serves all targets; between predictions only the target position changes.
    const auto encoded = tokenizer_.encode(characters, maxLength_);
    for (const int p : targets) {
        // Negative, past the text, or cut off by the length limit.
        if (p < 0 || static_cast<std::size_t>(p) >= characters.size() ||
            static_cast<std::size_t>(p) >= encoded.tokenPositionForChar.size())
            continue;
        // Looked up before the model runs, so a character without candidates costs no prediction.
        const std::vector<int>* candidates = catalog_.candidates(characters[static_cast<std::size_t>(p)]);
        if (!candidates || candidates->empty()) continue;

        const auto scores = runOne(encoded, encoded.tokenPositionForChar[static_cast<std::size_t>(p)]);
        // Only the character's own readings compete; a candidate the scores do not reach is
        // passed over, and the first candidate stands when none is reached.
        int chosen = candidates->front();
        // Starting at minus infinity with a strict comparison means a NaN never wins. With
        // candidates 7, 3, 9 scoring 1.5, 2.0, 2.0, label 7 is taken first, 3 replaces it, and 9
        // does not.
        float best = -std::numeric_limits<float>::infinity();
        for (const int c : *candidates) {
            if (c < 0 || static_cast<std::size_t>(c) >= scores.size()) continue;
            if (scores[static_cast<std::size_t>(c)] > best) {
                best = scores[static_cast<std::size_t>(c)];
                chosen = c;
            }
        }
        // A choice without a label leaves the position out of the map, so callers must allow for
        // absent entries. A target listed twice is predicted twice and still gives one entry.
        if (auto label = catalog_.bopomofo(chosen)) result.insert_or_assign(p, std::move(*label));
    }
    return result;
}

std::vector<float> MandarinG2pwModel::runOne(const MandarinBertTokenizer::Encoded& encoded, int targetPosition) const {
    // A batch of one sentence. makeInt32Array() throws unless each encoded vector holds exactly
    // maxLength_ values.
    const std::vector<std::int64_t> row{1, static_cast<std::int64_t>(maxLength_)};
    const MLDictionaryFeatureProvider input({
        {"input_ids", MLFeatureValue(makeInt32Array(row, encoded.inputIds))},
        {"attention_mask", MLFeatureValue(makeInt32Array(row, encoded.attentionMask))},
        {"token_type_ids", MLFeatureValue(makeInt32Array(row, encoded.tokenTypeIds))},
        {"target_position", MLFeatureValue(makeInt32Array({1}, {targetPosition}))},
    });
    // A null result, an absent "logits" feature and one that is not a multi-array all end in the
    // same missingOutput error.
    const auto output = model_->prediction(input);
    const auto logits = output ? output->featureValue("logits") : std::nullopt;
    if (!logits || !logits->multiArrayValue()) throw MandarinG2pwInferenceError::missingOutput("logits");
    return flatten(*logits->multiArrayValue());
}

std::shared_ptr<MLMultiArray> MandarinG2pwModel::makeInt32Array(const std::vector<std::int64_t>& shape,
                                                                 const std::vector<std::int32_t>& values) {
    std::int64_t product = 1;
    bool overflow = false;
    // The multiplication stands left of the || so that it runs for every extent, while an overflow
    // once seen stays recorded. Shape [1, 128] needs 128 values; an empty shape keeps the product
    // 1 and needs one.
    for (const std::int64_t extent : shape) overflow = __builtin_mul_overflow(product, extent, &product) || overflow;
    if (overflow || product != static_cast<std::int64_t>(values.size()))
        throw MandarinG2pwInferenceError::shapeMismatch("expected " + std::to_string(product) + " elements for shape " +
                                                        detail::shapeListText(shape) + ", got " + std::to_string(values.size()));
    auto array = MLMultiArray::make(shape, MLMultiArrayDataType::int32);
    auto* data = static_cast<std::int32_t*>(array->dataPointer());
    for (std::size_t i = 0; i < values.size(); ++i) data[i] = values[i];
    return array;
}

std::vector<float> MandarinG2pwModel::flatten(const MLMultiArray& array) {
    std::vector<float> values(static_cast<std::size_t>(array.count()));
    const bool packed = array.isPacked();
    const void* data = array.dataPointer();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        // When packed, the row-major index is already the storage offset; otherwise the strides
        // decide. In a 2 by 3 array whose rows are 4 elements apart, index 3 (second row, first
        // column) lies at offset 4. Offsets count elements, not bytes, as the typed pointers below
        // require.
        const std::int64_t offset = packed ? index : array.storageOffset(index);
        switch (array.dataType()) {
            case MLMultiArrayDataType::float32: values[i] = static_cast<const float*>(data)[offset]; break;
            case MLMultiArrayDataType::float64:
                values[i] = static_cast<float>(static_cast<const double*>(data)[offset]);
                break;
            case MLMultiArrayDataType::float16:
                // Half floats are read as raw 16-bit patterns and converted, not cast, since a
                // cast would turn the bit pattern itself into a number.
                values[i] = platform::coreml::Float16::toFloat(static_cast<const std::uint16_t*>(data)[offset]);
                break;
            default: values[i] = static_cast<float>(array.valueAtStorageOffset(offset)); break;
        }
    }
    return values;
}

}  // namespace aurivox
