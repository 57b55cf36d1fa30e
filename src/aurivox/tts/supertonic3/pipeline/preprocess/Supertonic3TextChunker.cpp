/*
 * Cuts text top-down, each level calling the next only for a unit that is still too long. chunk()
 * trims the text, splits it into paragraphs and hands long ones to packSentences, which falls back
 * to packCommas and then packWords. These append to one shared vector, so reading order depends on
 * packed text being flushed before a long unit is cut. The overload with a measure runs this
 * first, then sends pieces that measure too much through recut(), which repeats the cutting with
 * smaller limits.
 */
#include "aurivox/tts/supertonic3/pipeline/preprocess/Supertonic3TextChunker.h"

#include <array>
#include <cstdint>
#include <optional>

#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Regex;
using platform::foundation::Text;

// Abbreviations after which ". " never ends a sentence (case-sensitive suffix test).
constexpr std::array<std::string_view, 21> abbreviations{
    "Dr.", "Mr.", "Mrs.", "Ms.", "Prof.", "Sr.", "Jr.", "St.", "Ave.", "Rd.", "Blvd.",
    "Dept.", "Inc.", "Ltd.", "Co.", "Corp.", "etc.", "vs.", "i.e.", "e.g.", "Ph.D."};

// A match only makes splitSentences() read on to the next break, so the text joins the following
// sentence and nothing is lost.
bool endsWithAbbreviation(std::string_view text) {
    for (const std::string_view abbreviation : abbreviations) {
        if (text.ends_with(abbreviation)) return true;
    }
    return false;
}

// The expressions are fixed; a failure to build one leaves the text whole, as the steps say.
std::optional<Regex> compiled(std::string_view pattern) {
    try {
        return Regex(pattern);
    } catch (...) {
        return std::nullopt;
    }
}

// Built on the first call and kept for the life of the program, so the returned pointer stays
// valid. The greedy \s* also takes line breaks, so three or more in a row count as one paragraph
// break.
const Regex* paragraphBreak() {
    static const std::optional<Regex> regex = compiled("\\n\\s*\\n");
    return regex ? &*regex : nullptr;
}

// White space must follow the mark, so the point in "3.14" ends nothing. The mark is captured
// because splitSentences() needs it back for the abbreviation test.
const Regex* sentenceEnd() {
    static const std::optional<Regex> regex = compiled("([.!?])\\s+");
    return regex ? &*regex : nullptr;
}

// Limits are compared with this count, not with size(), which counts UTF-8 bytes.
std::size_t length(std::string_view text) { return Text::characterCount(text); }

// The packing shared by the three levels: units joined by `joiner` while they fit, a unit
// longer than the limit handed to `tooLong` after what was packed before it.
class Packer {
public:
    // A negative limit counts as 0. The packer writes through the reference, so the vector must
    // outlive it.
    Packer(int maxLen, std::string_view joiner, std::vector<std::string>& chunks)
        : maxLen_(static_cast<std::size_t>(maxLen < 0 ? 0 : maxLen)), joiner_(joiner), chunks_(chunks) {}

    bool isTooLong(std::size_t unitLength) const { return unitLength > maxLen_; }

    // An empty packer takes a unit whatever its length, which is how an overlong word becomes a
    // chunk of its own. Otherwise the joiner counts too: with limit 10 and joiner " ", "Hello" and
    // "you" make 5 + 3 + 1 = 9 and are joined, while "Hello" and "worlds" make 12 and are
    // separated. The joiner's size() is in bytes, which equals characters for the ASCII joiners
    // used here.
    void add(const std::string& unit, std::size_t unitLength) {
        if (current_.empty()) {
            current_ = unit;
            currentLength_ = unitLength;
        } else if (currentLength_ + unitLength + joiner_.size() > maxLen_) {
            chunks_.push_back(std::move(current_));
            current_ = unit;
            currentLength_ = unitLength;
        } else {
            current_ += joiner_;
            current_ += unit;
            // Counted again instead of summed, because clusters can merge at the seam: a unit
            // starting with a combining mark attaches to the joiner's space.
            currentLength_ = length(current_);
        }
    }

    // What is packed so far, trimmed, as a chunk when not empty; `current` empty again.
    void flush() {
        // Trimming can leave nothing, and then no chunk is added. The state is reset either way,
        // since packUnits() goes on using the packer after a flush.
        std::string trimmed = Text::trimmed(current_);
        if (!trimmed.empty()) chunks_.push_back(std::move(trimmed));
        current_.clear();
        currentLength_ = 0;
    }

private:
    const std::size_t maxLen_;
    const std::string_view joiner_;
    std::vector<std::string>& chunks_;
    std::string current_;
    std::size_t currentLength_ = 0;
};

// Sentences or comma parts, trimmed (empty ones skipped), packed with `joiner`; a unit longer
// than the limit is cut at the next level, after what was packed before it.
template <typename NextLevel>
void packUnits(const std::vector<std::string>& units, int maxLen, std::string_view joiner,
               std::vector<std::string>& chunks, NextLevel nextLevel) {
    Packer packer(maxLen, joiner, chunks);
    for (const std::string& piece : units) {
        // Sentences still carry the white space that followed them; it is removed before
        // measuring, and the joiner puts a uniform separator back.
        const std::string unit = Text::trimmed(piece);
        if (unit.empty()) continue;
        const std::size_t unitLength = length(unit);
        if (packer.isTooLong(unitLength)) {
            // The flush must come first, as nextLevel appends to the same vector and would
            // otherwise put its pieces ahead of earlier text. The pieces it adds are finished
            // chunks: the next short unit starts a new one.
            packer.flush();
            nextLevel(unit, maxLen, chunks);
        } else {
            packer.add(unit, unitLength);
        }
    }
    packer.flush();
}

}  // namespace

std::vector<std::string> Supertonic3TextChunker::chunk(std::string_view text, int maxLen) {
    std::vector<std::string> chunks;
    const std::string trimmed = Text::trimmed(text);
    if (trimmed.empty()) return chunks;
    for (const std::string& paragraph : splitParagraphs(trimmed)) {
        std::string piece = Text::trimmed(paragraph);
        if (piece.empty()) continue;
        // The limit is clamped as in Packer, so both agree on what is too long. A paragraph that
        // fits is kept whole, single line breaks included.
        if (length(piece) > static_cast<std::size_t>(maxLen < 0 ? 0 : maxLen)) {
            packSentences(piece, maxLen, chunks);
        } else {
            chunks.push_back(std::move(piece));
        }
    }
    return chunks;
}

std::vector<std::string> Supertonic3TextChunker::chunk(std::string_view text, int maxLen, const Measure& measure,
                                                       std::size_t limit) {
    std::vector<std::string> fitted;
    // Pieces keep their order, and a recut piece is replaced in place by its parts. If recut()
    // throws, the whole call fails and no partial list is returned.
    for (std::string& piece : chunk(text, maxLen)) {
        if (measure(piece) <= limit) {
            fitted.push_back(std::move(piece));
            continue;
        }
        for (std::string& smaller : recut(piece, measure, limit)) fitted.push_back(std::move(smaller));
    }
    return fitted;
}

std::vector<std::string> Supertonic3TextChunker::recut(const std::string& chunk, const Measure& measure,
                                                       std::size_t limit) {
    // The chunk is one paragraph: below its own length the limit makes the packing cut it. The
    // first limit under which every piece fits keeps the pieces as long as they can be.
    for (int maxLen = static_cast<int>(length(chunk)) - 1; maxLen >= 1; --maxLen) {
        // The class name is needed because the parameter `chunk` hides the method. Limits are
        // tried one by one downwards, so a chunk of 100 characters is cut with 99, then 98, and so
        // on.
        std::vector<std::string> pieces = Supertonic3TextChunker::chunk(chunk, maxLen);
        bool allFit = true;
        for (const std::string& piece : pieces) {
            const std::size_t measured = measure(piece);
            if (measured <= limit) continue;
            // One piece that does not fit rules out this limit, so the rest are not measured. If
            // even limit 1 leaves the piece whole, smaller limits cannot help and the search ends
            // at once with the error.
            allFit = false;
            // A piece that no limit cuts any more (a single word, or a part without commas).
            if (Supertonic3TextChunker::chunk(piece, 1).size() <= 1) {
                throw Supertonic3Error::textTooLong(static_cast<std::int64_t>(measured),
                                                    static_cast<std::int64_t>(limit));
            }
            break;
        }
        if (allFit) return pieces;
    }
    // A chunk of one character gets here directly, as the loop would start at limit 0.
    throw Supertonic3Error::textTooLong(static_cast<std::int64_t>(measure(chunk)), static_cast<std::int64_t>(limit));
}

std::vector<std::string> Supertonic3TextChunker::splitParagraphs(std::string_view text) {
    const Regex* regex = paragraphBreak();
    if (regex == nullptr) return {std::string(text)};
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Each piece runs from the end of the last break to the start of the next, so the breaks
    // themselves are dropped: "a\n\nb" gives "a" here and "b" from the tail below.
    for (const Regex::Match& match : regex->allMatches(text)) {
        pieces.emplace_back(text.substr(start, match.whole.begin - start));
        start = match.whole.end;
    }
    if (!pieces.empty() && start < text.size()) pieces.emplace_back(text.substr(start));
    if (pieces.empty()) return {std::string(text)};
    return pieces;
}

std::vector<std::string> Supertonic3TextChunker::splitSentences(std::string_view text) {
    const Regex* regex = sentenceEnd();
    if (regex == nullptr) return {std::string(text)};
    std::vector<std::string> sentences;
    std::size_t start = 0;
    for (const Regex::Match& match : regex->allMatches(text)) {
        // The candidate runs from the start of the current sentence, not from the previous match,
        // and ends with the captured mark.
        std::string candidate = Text::trimmedHorizontalWhitespace(text.substr(start, match.whole.begin - start));
        candidate += match.groups[0]->text;
        // `start` stays put on an abbreviation. In "Dr. Smith left. He ran." the first match
        // yields "Dr." and is passed over, the second yields "Dr. Smith left. ", and "He ran." is
        // added as the tail after the loop.
        if (endsWithAbbreviation(candidate)) continue;
        sentences.emplace_back(text.substr(start, match.whole.end - start));
        start = match.whole.end;
    }
    if (start < text.size()) sentences.emplace_back(text.substr(start));
    if (sentences.empty()) return {std::string(text)};
    return sentences;
}

void Supertonic3TextChunker::packSentences(std::string_view text, int maxLen, std::vector<std::string>& chunks) {
    packUnits(splitSentences(text), maxLen, " ", chunks, &Supertonic3TextChunker::packCommas);
}

// The split drops the commas, and the ", " joiner puts one back between parts packed together. The
// loop runs while start <= size, so a trailing comma gives a last empty part, which packUnits()
// skips.
void Supertonic3TextChunker::packCommas(std::string_view text, int maxLen, std::vector<std::string>& chunks) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        parts.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    packUnits(parts, maxLen, ", ", chunks, &Supertonic3TextChunker::packWords);
}

void Supertonic3TextChunker::packWords(std::string_view text, int maxLen, std::vector<std::string>& chunks) {
    Packer packer(maxLen, " ", chunks);
    std::string word;
    const auto addWord = [&] {
        if (word.empty()) return;
        // There is no isTooLong() test here: this is the last level, so a word over the limit goes
        // to the packer as it is.
        packer.add(word, length(word));
        word.clear();
    };
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t begin = offset;
        // nextScalar moves `offset` past one scalar, so begin to offset spans all its bytes and a
        // multi-byte character is copied whole.
        const char32_t scalar = Text::nextScalar(text, offset);
        if (Text::isWhitespace(scalar)) {
            addWord();
        } else {
            word.append(text.substr(begin, offset - begin));
        }
    }
    // The last word has no white space after it to trigger addWord, so it is added here before the
    // flush.
    addWord();
    packer.flush();
}

}  // namespace aurivox
