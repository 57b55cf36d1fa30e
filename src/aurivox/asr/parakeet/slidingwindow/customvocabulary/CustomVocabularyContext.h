#pragma once

#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyTerm.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "aurivox/shared/download/DownloadConfig.h"

namespace aurivox {

// A loaded custom vocabulary: its terms in file order (duplicates kept) and the thresholds
// its consumers read. The loaders keep nothing between calls and read the file every time;
// any thread may call them. Cleaning warnings of the JSON format go to the
// "CustomVocabulary" logger.
//
// Two file formats exist, told apart by the first byte that is not a space, tab, line feed
// or carriage return: "{" begins a JSON document (CustomVocabularyConfig); anything else,
// an empty file included, is read as text lines, one term a line ("term" or
// "term: alias, alias"; lines beginning with "#" are comments).
struct CustomVocabularyContext {
    std::vector<CustomVocabularyTerm> terms;
    float alpha = 0.5f;
    float minCtcScore = -12.0f;
    float minSimilarity = 0.52f;
    float minCombinedConfidence = 0.54f;
    int minTermLength = 3;

    // Stores its arguments unchecked.
    CustomVocabularyContext(std::vector<CustomVocabularyTerm> terms, float alpha, float minCtcScore,
                            float minSimilarity, float minCombinedConfidence, int minTermLength);

    // The vocabulary and the CTC model set of loadWithCtcTokens.
    struct WithCtcModels;

    // Chooses the format by the file's first non-blank byte; the chosen loader reads the
    // file again. Errors as the loaders'; a file that begins with "{" but is no valid
    // vocabulary fails, with no fallback to text lines.
    static CustomVocabularyContext loadVocabularyFile(const std::filesystem::path& file);
    // The JSON format. Each term's text and aliases are cleaned (sanitizeVocabularyTerm);
    // a term's warnings are logged as one line "Term '<text>': <warnings joined by ', '>", a
    // term left empty is dropped with "Term '<text>' is empty after sanitization, skipping".
    // Missing thresholds get the defaults 0.5, -12.0, 0.52, 0.54 and 3. Throws FileError and
    // JsonError (syntax, no "terms", a term without "text", a value of the wrong type).
    static CustomVocabularyContext load(const std::filesystem::path& file);
    // The text-line format: lines end at every line-break character; each is trimmed, comments
    // and empty lines skipped; the part before the first ":" is the term, the rest its
    // comma-separated aliases. Terms carry weight 10.0 and the default thresholds; nothing is
    // logged. Throws FileError, also for a file that is not valid UTF-8.
    static CustomVocabularyContext loadFromSimpleFormat(const std::filesystem::path& file);

    // Fetches (when missing) and loads the variant's CTC model set from its default folder,
    // loads the vocabulary file, and gives every term its CTC token ids (the tokenizer's
    // encoding with the word-boundary mark, from the same folder's tokenizer.json): a term
    // with none is dropped, and no term keeps the file's tokenIds. The first error of the
    // download, the model load, the file or the tokenizer passes on unchanged.
    static WithCtcModels loadWithCtcTokens(std::string_view path, CtcModelVariant variant,
                                           const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig(),
                                           std::stop_token stop = {});

private:
    struct Sanitized {
        std::string sanitized;
        std::vector<std::string> warnings;
    };
    // The text without line breaks and white space other than U+0020 when it holds a control
    // or format character (warning "contains control characters"), else unchanged; then the
    // warnings "contains diacritics - consider adding ASCII alias", "contains numbers" and
    // "contains unusual characters" (anything but letters, marks, spaces, tabs, "-" and "'").
    static Sanitized sanitizeVocabularyTerm(std::string_view text);
    static std::optional<std::vector<std::string>> cleanAliases(const std::optional<std::vector<std::string>>& aliases);
};

struct CustomVocabularyContext::WithCtcModels {
    CustomVocabularyContext vocab;
    CtcModels models;
};

}  // namespace aurivox
