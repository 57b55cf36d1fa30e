/*
 * Pairs each load failure with a readable description, built by a named factory and passed to the
 * runtime_error base. The case and its token or path are stored beside it; whichever of the two
 * does not apply stays empty.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBertTokenizerLoadError.h"

#include <utility>

namespace aurivox {

MandarinBertTokenizerLoadError::MandarinBertTokenizerLoadError(Case errorCase, std::string text,
                                                               std::filesystem::path path,
                                                               const std::string& description)
    : std::runtime_error(description), case_(errorCase), text_(std::move(text)), path_(std::move(path)) {}

MandarinBertTokenizerLoadError MandarinBertTokenizerLoadError::missingSpecialToken(std::string token) {
    // Built before the return statement, which moves the token away and would leave nothing
    // reliable to quote.
    const std::string description = "BERT vocab is missing required special token '" + token + "'";
    return MandarinBertTokenizerLoadError(Case::missingSpecialToken, std::move(token), {}, description);
}

MandarinBertTokenizerLoadError MandarinBertTokenizerLoadError::emptyVocab(std::filesystem::path file) {
    const std::string description = "BERT vocab at " + file.string() + " is empty";
    return MandarinBertTokenizerLoadError(Case::emptyVocab, {}, std::move(file), description);
}

}  // namespace aurivox
