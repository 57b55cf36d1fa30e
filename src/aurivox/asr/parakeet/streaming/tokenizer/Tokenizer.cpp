/*
 * Loads a vocabulary file once into two maps, one by the file's key text and one by numeric id,
 * and turns ids back into text through the second.
 */
#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"

#include "aurivox/shared/detail/PieceTable.h"
#include "aurivox/shared/detail/PieceText.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"

namespace aurivox {

Tokenizer::Tokenizer(const std::filesystem::path& vocabPath) {
    const auto document = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(vocabPath));
    // Validated before either map is filled, so the string conversions below meet text values
    // only.
    const auto pieces = detail::decimalKeyedPieces(document);
    if (!pieces)
        throw platform::foundation::JsonError("The vocabulary file " + vocabPath.string() +
                                              " is not a JSON object of text pieces");
    for (const auto& [key, value] : document.items()) vocab_.emplace(key, value.get<std::string>());
    for (const auto& [id, text] : *pieces) idToToken_[id] = text;
}

std::string Tokenizer::decode(const std::vector<int>& ids) const {
    std::string joined;
    for (const int id : ids) {
        if (const auto found = idToToken_.find(id); found != idToToken_.end()) joined += found->second;
    }
    // Pieces are joined before conversion, so trimming affects the ends of the whole text and not
    // the spaces between words.
    return detail::textFromPieces(joined);
}

std::optional<std::string> Tokenizer::rawToken(std::int64_t id) const {
    const auto found = idToToken_.find(id);
    if (found == idToToken_.end()) return std::nullopt;
    return found->second;
}

}  // namespace aurivox
