/*
 * Converts a custom vocabulary between its JSON object and the struct that holds it as written.
 * Reading hands each entry of "terms" to CustomVocabularyTerm and keeps file order; writing does
 * the reverse. Thresholds that were not given stay unset in both directions, so a loader can still
 * tell them from given ones.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyConfig.h"

#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

using platform::foundation::Json;
using platform::foundation::JsonRead;

CustomVocabularyConfig CustomVocabularyConfig::fromJson(const Json& object) {
    JsonRead::requireObject(object, "A vocabulary file");
    CustomVocabularyConfig config;
    // Fetched as a raw value, so its type is still open and is_array must check it before the
    // loop.
    const Json terms = JsonRead::required<Json>(object, "terms");
    if (!terms.is_array()) throw platform::foundation::JsonError("Member \"terms\" is not an array");
    // A single malformed term throws out of the loop, so no partly read vocabulary is returned.
    for (const Json& term : terms) config.terms.push_back(CustomVocabularyTerm::fromJson(term));
    config.alpha = JsonRead::optional<float>(object, "alpha");
    config.minCtcScore = JsonRead::optional<float>(object, "minCtcScore");
    config.minSimilarity = JsonRead::optional<float>(object, "minSimilarity");
    config.minCombinedConfidence = JsonRead::optional<float>(object, "minCombinedConfidence");
    config.minTermLength = JsonRead::optional<int>(object, "minTermLength");
    return config;
}

Json CustomVocabularyConfig::toJson() const {
    using platform::foundation::JsonText;
    // Starting from an explicit array makes a vocabulary without terms write [], which fromJson
    // accepts; a default-constructed value would be null.
    Json list = Json::array();
    for (const auto& term : terms) list.push_back(term.toJson());
    Json object = {{"terms", list}};
    if (alpha) object["alpha"] = JsonText::number(*alpha);
    if (minCtcScore) object["minCtcScore"] = JsonText::number(*minCtcScore);
    if (minSimilarity) object["minSimilarity"] = JsonText::number(*minSimilarity);
    if (minCombinedConfidence) object["minCombinedConfidence"] = JsonText::number(*minCombinedConfidence);
    if (minTermLength) object["minTermLength"] = *minTermLength;
    return object;
}

}  // namespace aurivox
