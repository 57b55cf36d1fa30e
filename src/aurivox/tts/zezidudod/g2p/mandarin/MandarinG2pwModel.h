#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBertTokenizer.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPolyphoneCatalog.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The g2pW polyphone model ("g2pw.mlmodelc"): chooses, in sentence context, among the catalog's
// readings of a polyphonic character.
//
// Model interface: int32 inputs "input_ids", "attention_mask", "token_type_ids" ([1, L] each, L
// the maximum length) and "target_position" ([1], the index of the character's token); output
// "logits" (float16, float32 or float64, any shape, read flat) whose entry i scores label i of
// the catalog.
//
// One call at a time: a lock is held for the whole call, predictions included.
class MandarinG2pwModel {
public:
    // Throws std::invalid_argument for a null model or a maximum length below 2.
    MandarinG2pwModel(std::shared_ptr<platform::coreml::MLModel> model, MandarinBertTokenizer tokenizer,
                      MandarinPolyphoneCatalog catalog, int maxLength);

    // Character position -> catalog label, for each target whose character is a polyphone the
    // catalog lists and that fits within the maximum length (other targets are skipped). The
    // highest-scoring candidate wins, the earlier one on a tie; only the character's candidates
    // compete. Throws MandarinG2pwInferenceError or the model's own error (MLModelError); no
    // partial result is returned.
    std::unordered_map<int, std::string> disambiguate(const std::vector<std::string>& characters,
                                                      const std::vector<int>& targets);

    // A new int32 array of the shape holding the values in row-major order. Throws
    // MandarinG2pwInferenceError (shapeMismatch "expected <n> elements for shape [a, b], got
    // <count>") when the shape's element count differs from the number of values.
    static std::shared_ptr<platform::coreml::MLMultiArray> makeInt32Array(const std::vector<std::int64_t>& shape,
                                                                          const std::vector<std::int32_t>& values);

    // Every element of the array in row-major order of its shape, read through its strides and
    // element type, as 32-bit floats (64-bit values narrowed).
    static std::vector<float> flatten(const platform::coreml::MLMultiArray& array);

    const std::shared_ptr<platform::coreml::MLModel>& model() const { return model_; }
    const MandarinBertTokenizer& tokenizer() const { return tokenizer_; }
    const MandarinPolyphoneCatalog& catalog() const { return catalog_; }
    int maxLength() const { return maxLength_; }

private:
    std::vector<float> runOne(const MandarinBertTokenizer::Encoded& encoded, int targetPosition) const;

    std::shared_ptr<platform::coreml::MLModel> model_;
    MandarinBertTokenizer tokenizer_;
    MandarinPolyphoneCatalog catalog_;
    int maxLength_;
    std::mutex mutex_;
};

}  // namespace aurivox
