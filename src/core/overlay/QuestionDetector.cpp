/*
 * Finds the sentence of a turn that deserves an answer. question() tries the sentences from last
 * to first and returns the first one isQuestion() accepts. That test works on normalized words and
 * applies its checks in a fixed order: length, filler, then question mark or opening word. The
 * word tables are looked up by exact string, so their entries have to be spelled as the normalized
 * words are, in lower case and without punctuation.
 */
#include "core/overlay/QuestionDetector.h"

#include "core/models/TitleSimilarity.h"
#include "core/providers/ExtractiveChatModel.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

// The sentence lower-cased and cut at every character that is neither a letter nor a digit.
std::vector<std::string> questionDetectorWordsOf(std::string_view sentence) {
    // Expects single spaces between words: a double space would add an empty word, which would
    // count toward the minimum length in isQuestion(). Empty text gives no words.
    std::vector<std::string> words;
    const std::string normalized = TitleSimilarity::normalized(sentence);
    size_t start = 0;
    while (start < normalized.size()) {
        size_t end = normalized.find(' ', start);
        if (end == std::string::npos) end = normalized.size();
        words.push_back(normalized.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string joined(const std::vector<std::string>& words, size_t from) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from) out.push_back(' ');
        out += words[i];
    }
    return out;
}

}  // namespace

const std::unordered_set<std::string>& QuestionDetector::interrogatives() {
    static const std::unordered_set<std::string> words = {
        "what", "whats", "when", "who",  "whos", "where", "why",   "how",  "which", "whose", "do",  "does", "did",
        "can",  "could", "should", "would", "is", "are",  "was", "were", "have", "has", "will", "am", "any",
    };
    return words;
}

// The phrases have two to five words, the range of endings isFiller() tries. A longer one would
// match only as the whole sentence.
const std::unordered_set<std::string>& QuestionDetector::fillers() {
    static const std::unordered_set<std::string> phrases = {
        "does that make sense",
        "do that make sense",
        "did that make sense",
        "does this make sense",
        "makes sense",
        "make sense",
        "can you hear me",
        "can you all hear me",
        "can everyone hear me",
        "can you hear me okay",
        "are you there",
        "you still there",
        "can you see my screen",
        "can you see this",
        "can you see that",
        "is that ok",
        "is that okay",
        "does that sound good",
        "sound good",
        "any questions",
        "any other questions",
        "any questions on that",
        "what do you think",
        "what are your thoughts",
        "how do you feel",
        "am i right",
        "isnt it",
        "arent they",
        "you know what i mean",
        "how are you",
        "hows it going",
        "whats up",
        "how you doing",
        "does anyone have anything",
        "anything else",
    };
    return phrases;
}

std::optional<std::string> QuestionDetector::question(std::string_view turn) {
    const auto sentences = ExtractiveChatModel::splitSentences(turn);
    for (auto it = sentences.rbegin(); it != sentences.rend(); ++it)
        if (isQuestion(*it)) return Text::trimmed(*it);
    return std::nullopt;
}

bool QuestionDetector::isQuestion(std::string_view sentence) {
    const auto words = questionDetectorWordsOf(sentence);
    // Turns down short sentences such as "Why not?" despite their mark, and guarantees that
    // words.front() below exists.
    if (words.size() < 3) return false;
    // Has to come before the mark test, or "Does that make sense?" would be accepted for its
    // question mark.
    if (isFiller(words)) return false;
    // Looks at the original sentence because the normalized words no longer carry the mark;
    // trimming keeps trailing white space from hiding it.
    if (Text::trimmed(sentence).ends_with('?')) return true;
    // Catches questions transcribed without a mark, such as "how does this work".
    return interrogatives().contains(words.front());
}

bool QuestionDetector::isFiller(const std::vector<std::string>& words) {
    if (fillers().contains(joined(words, 0))) return true;
    // "we ship friday any questions" has five words; at n = 2 its ending "any questions" matches.
    // Requiring n < words.size() keeps the subtraction from wrapping around, and the case of
    // equality is already covered by the whole-sentence lookup above.
    for (size_t n = 2; n <= 5; ++n)
        if (n < words.size() && fillers().contains(joined(words, words.size() - n))) return true;
    return false;
}

}  // namespace mirelo
