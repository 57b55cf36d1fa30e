/*
 * Patches a finished transcript with vocabulary terms that a keyword spotter hears in the same
 * audio. Terms first get token ids, the spotter returns scored detections, these are reduced to
 * the best one per term, and each remaining term is then compared with the transcript, held as a
 * list of words. That list is the state the correction loop works on: a replacement or insertion
 * changes what later terms are compared with, so the order of the terms affects the result. The
 * booster's own thresholds and models are only read.
 */
#include "aurivox/asr/canary/CanaryKeywordBooster.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using platform::foundation::Text;

constexpr int boosterBlankId = 1024;
constexpr float alreadyPresentSimilarity = 0.97f;
constexpr double sampleRate = 16000.0;

// Splits at the space character alone, so tabs and line breaks stay inside words. When no space is
// left, find() gives npos, min() turns it into the text's size, and at = end + 1 then ends the
// loop. "a  b" gives "a" and "b": the second space yields end == at, an empty piece that is
// dropped.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

std::string joined(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last) {
    std::string text;
    for (auto word = first; word != last; ++word) {
        if (word != first) text += ' ';
        text += *word;
    }
    return text;
}

// A term's strongest detection. The word count is stored so that the sort in boost() need not
// split the text at each comparison.
struct Heard {
    CustomVocabularyTerm term;
    float score;
    double startTime;
    std::size_t wordCount;
};

}  // namespace

CanaryKeywordBooster::CanaryKeywordBooster(CtcKeywordSpotter spotter, CtcTokenizer tokenizer, float minScore,
                                           float minSimilarity, float maxSimilarity, bool insertOnMiss,
                                           float insertScoreFloor)
    : spotter(std::move(spotter)), tokenizer(std::move(tokenizer)), minScore(minScore), minSimilarity(minSimilarity),
      maxSimilarity(maxSimilarity), insertOnMiss(insertOnMiss), insertScoreFloor(insertScoreFloor) {}

CanaryKeywordBooster CanaryKeywordBooster::load(float minScore, float minSimilarity, bool insertOnMiss,
                                                float insertScoreFloor) {
    const auto directory = CtcModels::download(std::nullopt, CtcModelVariant::ctc110m, false);
    CtcModels models = CtcModels::load(directory, CtcModelVariant::ctc110m);
    CtcTokenizer tokenizer = CtcTokenizer::load();
    return CanaryKeywordBooster(CtcKeywordSpotter(std::move(models), boosterBlankId), std::move(tokenizer), minScore,
                                minSimilarity, alreadyPresentSimilarity, insertOnMiss, insertScoreFloor);
}

// Works on a copy, so the caller's vocabulary stays as it was. A term that brings its own ids also
// keeps the textLowercased it came with; boost() uses that field as the key for duplicates and for
// every text comparison, so it must be filled in such terms.
CustomVocabularyContext CanaryKeywordBooster::tokenized(const CustomVocabularyContext& vocabulary) const {
    CustomVocabularyContext result = vocabulary;
    for (auto& term : result.terms) {
        if (term.ctcTokenIds && !term.ctcTokenIds->empty()) continue;
        term.ctcTokenIds = tokenizer.encode(term.text);
        term.textLowercased = Text::lowercased(term.text);
    }
    return result;
}

std::string CanaryKeywordBooster::normalize(const std::string& text) {
    std::string form;
    // Each character is judged by its first scalar and then dropped or kept whole, so combining
    // marks go with their base. Spaces stay, which keeps windows of several words comparable with
    // terms of several words.
    for (const auto& character : Text::characters(Text::lowercased(text))) {
        const std::u32string scalars = Text::scalars(character);
        if (!scalars.empty() && Text::isPunctuation(scalars.front())) continue;
        form += character;
    }
    return form;
}

CanaryKeywordBooster::Result CanaryKeywordBooster::boost(const std::string& transcript,
                                                         const std::vector<float>& audioSamples,
                                                         const CustomVocabularyContext& vocabulary) const {
    const auto spotted = spotter.spotKeywordsWithLogProbs(audioSamples, tokenized(vocabulary), minScore);

    // The best detection of each term, in the order the terms were first heard.
    std::vector<Heard> heard;
    // Maps to an index into heard, not to a pointer, because push_back may move the elements.
    std::map<std::string, std::size_t> byKey;
    for (const auto& detection : spotted.detections) {
        if (detection.score < minScore) continue;
        // heard.size() is read before the push_back below, so it is exactly the index the new
        // element will get.
        const auto [entry, added] = byKey.try_emplace(detection.term.textLowercased, heard.size());
        if (added) {
            heard.push_back({detection.term, detection.score, detection.startTime, wordsOf(detection.term.text).size()});
        } else if (detection.score > heard[entry->second].score) {
            // Reached for a strictly higher score; on a tie the earlier detection and its start
            // time stay.
            heard[entry->second] = {detection.term, detection.score, detection.startTime,
                                    wordsOf(detection.term.text).size()};
        }
    }

    Result result;
    // Filled before any correction, so it also lists terms that are already in the text or find no
    // place in it.
    for (const auto& entry : heard) result.detected.push_back(entry.term.text);
    // Byte order of UTF-8 is the order of the scalars.
    std::sort(result.detected.begin(), result.detected.end());
    if (heard.empty()) {
        result.text = transcript;
        return result;
    }

    std::vector<std::string> words = wordsOf(transcript);
    // The lower bound keeps the division for the insert position away from zero when there are no
    // samples.
    const double audioSeconds = std::max(0.001, static_cast<double>(audioSamples.size()) / sampleRate);
    // Longer terms go first so that a single-word term cannot overwrite part of a window that a
    // longer term would match. Equal word count and score leave the order of first hearing, which
    // is why the sort is stable.
    std::stable_sort(heard.begin(), heard.end(), [](const Heard& a, const Heard& b) {
        if (a.wordCount != b.wordCount) return a.wordCount > b.wordCount;
        return a.score > b.score;
    });

    for (const auto& entry : heard) {
        const CustomVocabularyTerm& term = entry.term;
        // Searches the words as corrected so far, so a short term contained in a longer one that
        // was just put in counts as present.
        if (Text::lowercased(joined(words.begin(), words.end())).find(term.textLowercased) != std::string::npos)
            continue;
        const std::vector<std::string> termWords = wordsOf(term.text);
        const std::size_t width = std::max<std::size_t>(1, termWords.size());

        bool best = false;
        std::size_t bestAt = 0;
        float bestSimilarity = 0;
        for (std::size_t at = 0; words.size() >= width && at + width <= words.size(); ++at) {
            const auto window = words.begin() + static_cast<std::ptrdiff_t>(at);
            const float similarity = VocabularyRescorer::stringSimilarity(
                normalize(joined(window, window + static_cast<std::ptrdiff_t>(width))), term.textLowercased);
            // The strict comparison keeps the leftmost of equally similar windows, and a
            // similarity of 0 never makes a candidate.
            if (similarity > bestSimilarity) {
                bestSimilarity = similarity;
                bestAt = at;
                best = true;
            }
        }
        // A window this close already holds the term (say "kuber-netes"): no second copy.
        if (best && bestSimilarity >= maxSimilarity) continue;
        if (best && bestSimilarity >= minSimilarity) {
            const auto window = words.begin() + static_cast<std::ptrdiff_t>(bestAt);
            words.erase(window, window + static_cast<std::ptrdiff_t>(width));
            // The position is computed again from bestAt because erase() invalidated the window
            // iterator.
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(bestAt), termWords.begin(), termWords.end());
            result.applied.push_back(term.text);
            continue;
        }
        if (!insertOnMiss || entry.score < insertScoreFloor || words.empty()) continue;
        // A term heard at 3 s of 12 s in a text of 8 words gets 0.25 * 8 = 2 and goes in before
        // the third word. A start beyond the audio is clamped to 1 and appends the term. The word
        // count includes earlier insertions.
        const double fraction = std::clamp(entry.startTime / audioSeconds, 0.0, 1.0);
        const auto position = std::min(words.size(), static_cast<std::size_t>(
                                                         std::round(fraction * static_cast<double>(words.size()))));
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(position), termWords.begin(), termWords.end());
        result.applied.push_back(term.text);
    }
    result.text = joined(words.begin(), words.end());
    return result;
}

}  // namespace aurivox
