/*
 * Reduces titles to words and measures how many of them two titles share. One splitter feeds both
 * the normalised form and the term sets, so they agree on what a word is. The score compares sets,
 * which makes word order and repetition irrelevant.
 */
#include "core/models/TitleSimilarity.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

std::vector<std::string> titleSimilarityWordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (const auto& character : Text::characters(Text::lowercased(text))) {
        // A character belongs to a word when it begins with a letter or a number.
        const std::u32string scalars = Text::scalars(character);
        // Only the first scalar decides, so a letter followed by combining marks stays whole.
        // Anything else ends the word: "Q3-plan" gives "q3" and "plan".
        if (!scalars.empty() && Text::isAlphanumeric(scalars.front())) {
            current += character;
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            current.clear();
        }
    }
    // The last word has no separator after it and would be lost without this.
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

}  // namespace

const std::set<std::string>& TitleSimilarity::stopwords() {
    static const std::set<std::string> words = {
        "the", "a", "an", "and", "or", "of", "for", "on", "in", "to", "with", "about", "regarding", "re",
        "our", "their", "its", "this", "that", "discussion", "discussing", "topic", "conversation", "talk",
        "talking", "meeting", "call", "update", "updates", "general", "misc", "other",
    };
    return words;
}

std::string TitleSimilarity::normalized(std::string_view text) {
    std::string out;
    for (const auto& word : titleSimilarityWordsOf(text)) {
        if (!out.empty()) out.push_back(' ');
        out += word;
    }
    return out;
}

std::set<std::string> TitleSimilarity::terms(std::string_view text) {
    const auto words = titleSimilarityWordsOf(text);
    std::set<std::string> kept;
    for (const auto& word : words)
        if (!stopwords().contains(word) && Text::characterCount(word) > 1) kept.insert(word);
    // "Meeting about pricing" keeps just "pricing", while "The meeting" would keep nothing and
    // therefore returns both its words, so that such titles can still match each other.
    if (!kept.empty()) return kept;
    return std::set<std::string>(words.begin(), words.end());
}

double TitleSimilarity::score(std::string_view a, std::string_view b) {
    const auto termsA = terms(a), termsB = terms(b);
    // This also keeps the division below from dividing by zero.
    if (termsA.empty() || termsB.empty()) return 0;
    const size_t shared = static_cast<size_t>(std::count_if(
        termsA.begin(), termsA.end(), [&](const std::string& term) { return termsB.contains(term); }));
    // Dividing by the smaller set lets a short title match a longer one fully: "Pricing" against
    // "Q3 pricing review" shares 1 term of 1 and scores 1.0, not 1/3.
    return static_cast<double>(shared) / static_cast<double>(std::min(termsA.size(), termsB.size()));
}

}  // namespace mirelo
