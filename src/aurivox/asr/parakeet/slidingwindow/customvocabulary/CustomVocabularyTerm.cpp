/*
 * Builds single vocabulary terms and converts them to and from JSON. Reading goes through the one
 * constructor, so the similarity clamp and the lower-cased text apply to parsed terms just as to
 * terms made in code.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyTerm.h"

#include <cmath>

#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using platform::foundation::Json;
using platform::foundation::JsonRead;

// Brings a given threshold into 0...1: -0.2 becomes 0, 1.7 becomes 1, and unset stays unset.
// Not-a-number needs its own test, because it compares false with both bounds and would otherwise
// pass through.
std::optional<float> clampedSimilarity(std::optional<float> value) {
    if (!value) return std::nullopt;
    if (std::isnan(*value) || *value < 0.0f) return 0.0f;
    if (*value > 1.0f) return 1.0f;
    return value;
}

// Tells three cases apart: a missing or null member gives no list, an empty array gives a present
// but empty list, and a value of another type throws with the member's name. One non-integer
// element rejects the whole list.
std::optional<std::vector<int>> optionalIds(const Json& object, std::string_view key) {
    const auto list = JsonRead::optional<Json>(object, key);
    if (!list) return std::nullopt;
    if (!list->is_array()) throw platform::foundation::JsonError("Member \"" + std::string(key) + "\" is not an array");
    std::vector<int> ids;
    ids.reserve(list->size());
    for (const Json& element : *list) {
        const auto id = JsonRead::as<int>(element);
        if (!id) throw platform::foundation::JsonError("Member \"" + std::string(key) + "\" holds a non-integer");
        ids.push_back(*id);
    }
    return ids;
}

}  // namespace

// textLowercased is derived from the member text, not from the parameter text_, which has been
// moved from by then. This relies on text being declared before textLowercased, since members are
// initialised in declaration order.
CustomVocabularyTerm::CustomVocabularyTerm(std::string text_, std::optional<float> weight_,
                                           std::optional<std::vector<std::string>> aliases_,
                                           std::optional<std::vector<int>> tokenIds_,
                                           std::optional<std::vector<int>> ctcTokenIds_,
                                           std::optional<float> minSimilarity_)
    : text(std::move(text_)),
      weight(weight_),
      aliases(std::move(aliases_)),
      tokenIds(std::move(tokenIds_)),
      ctcTokenIds(std::move(ctcTokenIds_)),
      minSimilarity(clampedSimilarity(minSimilarity_)),
      textLowercased(platform::foundation::Text::lowercased(text)) {}

CustomVocabularyTerm CustomVocabularyTerm::fromJson(const Json& object) {
    JsonRead::requireObject(object, "A vocabulary term");
    // C++ leaves the order of these argument reads open, so when several members are wrong, which
    // error is thrown is not fixed.
    return CustomVocabularyTerm(JsonRead::required<std::string>(object, "text"),
                                JsonRead::optional<float>(object, "weight"),
                                JsonRead::optional<std::vector<std::string>>(object, "aliases"),
                                optionalIds(object, "tokenIds"), optionalIds(object, "ctcTokenIds"),
                                JsonRead::optional<float>(object, "minSimilarity"));
}

Json CustomVocabularyTerm::toJson() const {
    using platform::foundation::JsonText;
    Json object = {{"text", text}};
    if (weight) object["weight"] = JsonText::number(*weight);
    // Presence is tested, not content: a present empty list is written as [] and reads back as
    // one.
    if (aliases) object["aliases"] = *aliases;
    if (tokenIds) object["tokenIds"] = *tokenIds;
    if (ctcTokenIds) object["ctcTokenIds"] = *ctcTokenIds;
    if (minSimilarity) object["minSimilarity"] = JsonText::number(*minSimilarity);
    return object;
}

}  // namespace aurivox
