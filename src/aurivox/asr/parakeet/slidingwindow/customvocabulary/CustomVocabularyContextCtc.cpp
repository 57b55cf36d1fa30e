/*
 * Loads a vocabulary together with the CTC models and gives its terms the ids those models need.
 * The download comes first because both the model load and the tokenizer depend on the files it
 * provides.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizer.h"

namespace aurivox {

CustomVocabularyContext::WithCtcModels CustomVocabularyContext::loadWithCtcTokens(std::string_view path,
                                                                                   CtcModelVariant variant,
                                                                                   const DownloadConfig& downloadConfig,
                                                                                   std::stop_token stop) {
    const std::filesystem::path folder = CtcModels::download(std::nullopt, variant, false, downloadConfig, stop);
    CtcModels models = CtcModels::load(folder, variant, downloadConfig, stop);
    // Read after the models, so a bad vocabulary file is reported only once the model load has
    // succeeded.
    CustomVocabularyContext vocabulary = loadVocabularyFile(std::filesystem::path(path));
    const CtcTokenizer tokenizer = CtcTokenizer::load(CtcModels::defaultCacheDirectory(variant));

    std::vector<CustomVocabularyTerm> kept;
    kept.reserve(vocabulary.terms.size());
    for (const CustomVocabularyTerm& term : vocabulary.terms) {
        // Each term is encoded anew, even one whose file entry already had ctcTokenIds; those are
        // replaced.
        std::vector<int> ids = tokenizer.encode(term.text);
        if (ids.empty()) continue;
        kept.emplace_back(term.text, term.weight, term.aliases, std::nullopt, std::move(ids), term.minSimilarity);
    }
    vocabulary.terms = std::move(kept);
    // Inside braces, local variables would be copied without the explicit moves.
    return {std::move(vocabulary), std::move(models)};
}

}  // namespace aurivox
