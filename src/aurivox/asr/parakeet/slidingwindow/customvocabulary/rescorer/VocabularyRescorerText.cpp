// The text operations of the vocabulary rescorer: comparison forms and similarity, the forms
// of a term and its aliases, capitalisation of a replacement, and where the rescorer's words
// lie in the transcript's UTF-8 bytes.
#include <algorithm>
#include <set>
#include <unordered_set>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/shared/StringUtils.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

using platform::foundation::Text;

using CharacterSet = std::unordered_set<std::string>;

// Each set is built once, at its first use; the sets are only read afterwards.
const CharacterSet& leadingQuotationWrappers() {
    // The straight quotation mark has no direction and is in both sets; the paired marks are split
    // into opening ones here and closing ones in the next set.
    static const CharacterSet set{"\"", "\u201C", "\u00AB", "\u2039", "\u300C", "\u300E"};
    return set;
}

const CharacterSet& trailingQuotationWrappers() {
    static const CharacterSet set{"\"", "\u201D", "\u00BB", "\u203A", "\u300D", "\u300F"};
    return set;
}

const CharacterSet& trailingSentencePunctuation() {
    static const CharacterSet set{".", ",", ";", "\u2026", "\u3002", "\u3001", "\uFF1B"};
    return set;
}

const CharacterSet& technicalPunctuation() {
    // The full stop is here as well as in the sentence punctuation: it is removed at the end of a
    // word but may open one, as in ".net".
    static const CharacterSet set{"#", ".", "@", "%", "&", "*", "/", "\\", "_", "-", "`", "'", "\u2019", "^"};
    return set;
}

// A character is a letter or a number when its first scalar is.
bool isLetterOrNumber(std::string_view character) {
    // An accented letter written as a base letter and a combining mark is judged by the base
    // letter.
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && (Text::isLetter(scalars.front()) || Text::isNumber(scalars.front()));
}

// Whether the characters between two character boundaries include a letter or a number.
bool holdsLetterOrNumber(std::string_view text, const std::vector<std::size_t>& boundaries, std::size_t from,
                         std::size_t to) {
    // Looking one boundary ahead in the loop relies on the boundary list ending with the text's
    // length and on `to` not lying beyond it.
    auto at = std::lower_bound(boundaries.begin(), boundaries.end(), from);
    for (; at != boundaries.end() && *at < to; ++at) {
        const std::size_t end = *(at + 1);
        if (isLetterOrNumber(text.substr(*at, end - *at))) return true;
    }
    return false;
}

bool isBoundary(const std::vector<std::size_t>& boundaries, std::size_t offset) {
    return std::binary_search(boundaries.begin(), boundaries.end(), offset);
}

// Counts runs of characters between spaces, so repeated spaces add nothing and an empty string has
// no words.
int wordCountOf(std::string_view normalized) {
    int count = 0;
    std::size_t at = 0;
    while (at <= normalized.size()) {
        // The clamp turns "no further space" into the end of the string; the next start then lies
        // one past the end, which stops the loop.
        const std::size_t space = std::min(normalized.find(' ', at), normalized.size());
        if (space > at) ++count;
        at = space + 1;
    }
    return count;
}

}  // namespace

// Builds the form in which words are compared: lower case, with letters, digits, apostrophes and
// hyphens kept, and runs of spaces, tabs and newlines reduced to one space. The text `"Foo-Bar,
// v2.0!"` becomes `foo-bar v20`.
std::string VocabularyRescorer::normalizeForSimilarity(std::string_view text) {
    std::string out;
    // Starts as true so that leading whitespace is dropped; a single trailing space can remain and
    // is trimmed at the end.
    bool afterSeparator = true;
    for (const char32_t scalar : Text::scalars(Text::lowercased(text))) {
        if (Text::isAlphanumeric(scalar) || scalar == U'\'' || scalar == U'-') {
            Text::appendScalar(out, scalar);
            afterSeparator = false;
        } else if (scalar == U'\t' || scalar == U'\n' || scalar == U' ') {
            if (!afterSeparator && !out.empty()) {
                out += ' ';
                afterSeparator = true;
            }
        }
        // Any other punctuation or symbol vanishes without leaving a space.
    }
    return Text::trimmed(out);
}

// One minus the edit distance divided by the length of the longer text. "kitten" and "sitting"
// differ by 3 edits over 7 characters, which gives about 0.57.
float VocabularyRescorer::stringSimilarity(std::string_view a, std::string_view b) {
    const std::string lowerA = Text::lowercased(a);
    const std::string lowerB = Text::lowercased(b);
    const std::size_t longer = std::max(Text::characterCount(lowerA), Text::characterCount(lowerB));
    // Two empty texts count as equal, which also avoids dividing by zero.
    if (longer == 0) return 1.0f;
    const int distance = StringUtils::levenshteinDistance(lowerA, lowerB);
    return 1.0f - static_cast<float>(distance) / static_cast<float>(longer);
}

std::vector<VocabularyRescorer::NormalizedForm> VocabularyRescorer::normalizedForms(
    std::string_view canonicalTerm, const std::vector<std::string>& aliases) {
    std::vector<NormalizedForm> forms;
    std::set<std::string> seen;
    const auto add = [&](std::string_view text, std::optional<std::string> matchedAlias) {
        std::string normalized = normalizeForSimilarity(text);
        // The first text to produce a form keeps it. An alias that normalizes like the term itself
        // is dropped, and a match is then credited to the term, without an alias.
        if (normalized.empty() || !seen.insert(normalized).second) return;
        // Counted before the push below moves the string away.
        const int words = wordCountOf(normalized);
        forms.push_back({std::move(normalized), words, std::move(matchedAlias)});
    };
    add(canonicalTerm, std::nullopt);
    for (const std::string& alias : aliases) add(alias, alias);
    return forms;
}

// Gathers aliases from all vocabulary entries with the same lowercased text, so repeated entries
// for a term share their aliases. The term's own are added again at the end, in case it is not an
// entry itself; normalizedForms removes the duplicates.
std::vector<VocabularyRescorer::NormalizedForm> VocabularyRescorer::buildNormalizedForms(
    const CustomVocabularyTerm& term) const {
    std::vector<std::string> aliases;
    for (const CustomVocabularyTerm& other : vocabulary.terms) {
        if (other.textLowercased == term.textLowercased && other.aliases)
            aliases.insert(aliases.end(), other.aliases->begin(), other.aliases->end());
    }
    if (term.aliases) aliases.insert(aliases.end(), term.aliases->begin(), term.aliases->end());
    return normalizedForms(term.text, aliases);
}

std::set<std::string> VocabularyRescorer::buildVocabularyNormalizedSet() const {
    std::set<std::string> forms;
    const auto add = [&](std::string_view text) {
        std::string normalized = normalizeForSimilarity(text);
        // An empty form must stay out, or a phrase of pure punctuation would appear to belong to
        // some vocabulary term.
        if (!normalized.empty()) forms.insert(std::move(normalized));
    };
    for (const CustomVocabularyTerm& term : vocabulary.terms) {
        add(term.text);
        if (term.aliases)
            for (const std::string& alias : *term.aliases) add(alias);
    }
    return forms;
}

// Only the first letter is ever changed, and only from lower to upper case. After "Foo", "bar"
// becomes "Bar"; after "FOO" it also becomes "Bar", not "BAR".
std::string VocabularyRescorer::preserveCapitalization(std::string_view original, std::string_view replacement) const {
    if (original.empty() || replacement.empty()) return std::string(replacement);
    if (!Text::isUppercase(Text::prefix(original, 1))) return std::string(replacement);
    const std::string first = Text::prefix(replacement, 1);
    if (!Text::isLowercase(first)) return std::string(replacement);
    // Skips the byte length of the first character, so a multi-byte letter is replaced as a whole.
    return Text::uppercased(first) + std::string(replacement.substr(first.size()));
}

std::optional<std::string> VocabularyRescorer::substring(std::string_view text, IndexRange utf8Range) {
    // The signed bounds are checked before they are converted to unsigned offsets below, where a
    // negative value would become a huge one.
    if (utf8Range.lowerBound < 0 || utf8Range.upperBound < utf8Range.lowerBound ||
        static_cast<std::size_t>(utf8Range.upperBound) > text.size())
        return std::nullopt;
    const std::vector<std::size_t> boundaries = Text::characterBoundaries(text);
    const auto lower = static_cast<std::size_t>(utf8Range.lowerBound);
    const auto upper = static_cast<std::size_t>(utf8Range.upperBound);
    // A cut through a character is refused. If "é" is stored as two bytes, the range 0..<1 gives
    // nothing and 0..<2 gives the letter.
    if (!isBoundary(boundaries, lower) || !isBoundary(boundaries, upper)) return std::nullopt;
    return std::string(text.substr(lower, upper - lower));
}

// Accepts letters, numbers, the technical marks, and characters made up of mathematical or
// currency symbols, so the edges of "c++" and "$5" pass. A bracket does not.
bool VocabularyRescorer::isSafeLexicalBoundary(std::string_view character) {
    if (isLetterOrNumber(character) || technicalPunctuation().contains(std::string(character))) return true;
    bool sawSymbol = false;
    for (const char32_t scalar : Text::scalars(character)) {
        if (Text::isMark(scalar)) continue;
        if (!Text::isMathSymbol(scalar) && !Text::isCurrencySymbol(scalar)) return false;
        sawSymbol = true;
    }
    // A character made up only of combining marks has no symbol to stand on and is refused.
    return sawSymbol;
}

// Strips quotation marks from the front and quotation marks or sentence punctuation from the end,
// then requires an acceptable character at both edges. The word `"foo".` at bytes 10..<16 gives
// 11..<14. The range must lie within the text, since it is not checked here.
std::optional<IndexRange> VocabularyRescorer::lexicalUTF8Range(IndexRange range, std::string_view text) {
    if (range.isEmpty()) return std::nullopt;
    const auto from = static_cast<std::size_t>(range.lowerBound);
    const std::string_view word = text.substr(from, static_cast<std::size_t>(range.count()));
    const std::vector<std::size_t> boundaries = Text::characterBoundaries(word);
    const auto character = [&](std::size_t index) {
        return std::string(word.substr(boundaries[index], boundaries[index + 1] - boundaries[index]));
    };
    std::size_t first = 0;                     // index of the first character kept
    std::size_t last = boundaries.size() - 1;  // one past the last character kept
    while (first < last && leadingQuotationWrappers().contains(character(first))) ++first;
    if (first == last) return std::nullopt;
    // Both sets are tested in each round, so closing quotes and punctuation come off in whatever
    // order they are nested.
    while (trailingQuotationWrappers().contains(character(last - 1)) ||
           trailingSentencePunctuation().contains(character(last - 1))) {
        // Stopping before the last character is removed keeps the lookup in the loop condition
        // within bounds; a word made only of punctuation has no core.
        if (last - 1 == first) return std::nullopt;
        --last;
    }
    if (!isSafeLexicalBoundary(character(first)) || !isSafeLexicalBoundary(character(last - 1))) return std::nullopt;
    return IndexRange{static_cast<int>(from + boundaries[first]), static_cast<int>(from + boundaries[last])};
}

// Finds where each word lies in the text, in order, with no letters or numbers left over between
// or around them. The placement must be unique: the words "-" and "foo" fit "- - foo" in two ways,
// so no word gets a range. The result has one entry per word in either case.
std::vector<std::optional<IndexRange>> VocabularyRescorer::alignBaseWordsToUTF8Ranges(
    std::string_view baseText, const std::vector<std::string>& baseWords) {
    if (baseWords.empty()) return {};
    const std::vector<std::optional<IndexRange>> unaligned(baseWords.size());
    // An empty word would fit at any offset and could never have a single place.
    if (std::any_of(baseWords.begin(), baseWords.end(), [](const std::string& word) { return word.empty(); }))
        return unaligned;

    const std::vector<std::size_t> boundaries = Text::characterBoundaries(baseText);
    const std::size_t end = baseText.size();
    // The next whole-character occurrence of the word at or after `from`, or npos.
    const auto occurrence = [&](const std::string& word, std::size_t from) {
        for (std::size_t at = baseText.find(word, from); at != std::string_view::npos;
             at = baseText.find(word, at + 1)) {
            // A byte match that begins or ends inside a character is passed over, such as a plain
            // "e" found at the start of an "e" with a combining accent.
            if (isBoundary(boundaries, at) && isBoundary(boundaries, at + word.size())) return at;
        }
        return std::string_view::npos;
    };
    const auto nextCharacter = [&](std::size_t offset) {
        // Needs an offset below the text's end, as there is no boundary after the last one to
        // read.
        return *std::upper_bound(boundaries.begin(), boundaries.end(), offset);
    };

    // A depth-first search over the tilings with an explicit stack (a transcript may hold many
    // thousands of words): frame d places word d, searching from `searchFrom` for occurrences
    // after `cursor`. The search stops at the second tiling.
    struct Frame {
        std::size_t cursor;
        std::size_t searchFrom;
    };
    // There is always one more frame than there are placed words: the top frame looks for the word
    // whose index equals the length of the path.
    std::vector<Frame> frames{{0, 0}};
    std::vector<IndexRange> path;
    std::vector<std::vector<IndexRange>> solutions;
    // Dropping a frame also withdraws the placement that led to it, and the frame below then
    // resumes at its own next starting point. The first frame has no placement behind it, hence
    // the check.
    const auto backtrack = [&] {
        frames.pop_back();
        if (!path.empty()) path.pop_back();
    };
    while (!frames.empty() && solutions.size() < 2) {
        Frame& frame = frames.back();
        const std::size_t wordIndex = frames.size() - 1;
        if (wordIndex == baseWords.size()) {
            // The text after the last word must be free of letters and numbers too, or the words
            // do not account for the whole text.
            if (!holdsLetterOrNumber(baseText, boundaries, frame.cursor, end)) solutions.push_back(path);
            backtrack();
            continue;
        }
        const std::string& word = baseWords[wordIndex];
        // A starting point beyond the end marks a frame with no attempts left.
        const std::size_t at = frame.searchFrom <= end ? occurrence(word, frame.searchFrom) : std::string_view::npos;
        // Once letters or numbers lie between the cursor and an occurrence, they lie before
        // every later occurrence too.
        if (at == std::string_view::npos || holdsLetterOrNumber(baseText, boundaries, frame.cursor, at)) {
            backtrack();
            continue;
        }
        // Must be stored before the new frame is pushed, because the push may move the stack's
        // storage and leave this reference dangling. An occurrence at the very end has no next
        // character, so the frame is marked as used up.
        frame.searchFrom = at < end ? nextCharacter(at) : end + 1;
        const std::size_t wordEnd = at + word.size();
        path.push_back({static_cast<int>(at), static_cast<int>(wordEnd)});
        // The next word may begin directly where this one ends; no space is required between them.
        frames.push_back({wordEnd, wordEnd});
    }
    // None found means that the words do not fit the text, and two mean that their places are
    // ambiguous.
    if (solutions.size() != 1) return unaligned;

    std::vector<std::optional<IndexRange>> ranges;
    ranges.reserve(baseWords.size());
    // Even with a unique placement, a single entry can be empty if that word has no lexical core.
    for (const IndexRange& range : solutions.front()) ranges.push_back(lexicalUTF8Range(range, baseText));
    return ranges;
}

}  // namespace aurivox
