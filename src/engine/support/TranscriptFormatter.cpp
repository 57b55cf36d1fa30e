/*
 * Cuts text into sentences and packs them into paragraphs. format trims its input, returns it at
 * once when it needs no splitting, and otherwise lets splitSentences do the cutting. Both work on
 * whole characters held as strings, not on bytes, so a multi-byte character is never cut and the
 * limits count characters. Nothing is kept between calls.
 */
#include "engine/support/TranscriptFormatter.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

// Words after which a full stop does not end a sentence, without their final full stop.
constexpr std::array<std::string_view, 14> abbreviations = {"mr",  "mrs", "ms",  "dr",  "vs",  "e.g", "i.e",
                                                            "etc", "u.s", "a.m", "p.m", "st",  "jr",  "sr"};

bool isTerminator(const std::string& character) { return character == "." || character == "!" || character == "?"; }

char32_t firstScalar(const std::string& character) {
    const std::u32string scalars = Text::scalars(character);
    // An empty string gives 0, which is neither a space nor a line break.
    return scalars.empty() ? 0 : scalars.front();
}

bool isSpaceOrNewline(const std::string& character) {
    const char32_t scalar = firstScalar(character);
    return scalar == U' ' || Text::isNewline(scalar);
}

// The last word of the piece, split at spaces and line breaks, lower-cased and without
// sentence punctuation at either end.
std::string lastWord(const std::vector<std::string>& piece) {
    // The range shrinks from the outside in: trailing blanks go first, then begin walks back to
    // the previous blank, then terminators fall off both ends. "See Dr." gives "dr", while "e.g."
    // gives "e.g" because the inner stop stays; the abbreviation table is spelled to match.
    auto end = piece.end();
    while (end != piece.begin() && isSpaceOrNewline(*(end - 1))) --end;
    auto begin = end;
    while (begin != piece.begin() && !isSpaceOrNewline(*(begin - 1))) --begin;
    while (begin != end && isTerminator(*begin)) ++begin;
    while (end != begin && isTerminator(*(end - 1))) --end;
    std::string word;
    for (auto it = begin; it != end; ++it) word += *it;
    return Text::lowercased(word);
}

std::string joined(const std::vector<std::string>& characters) {
    std::string text;
    for (const auto& character : characters) text += character;
    return text;
}

}  // namespace

std::vector<std::string> TranscriptFormatter::splitSentences(std::string_view text) {
    const std::vector<std::string> characters = Text::characters(text);
    std::vector<std::string> sentences;
    std::vector<std::string> piece;
    auto close = [&] {
        std::string sentence = Text::trimmed(joined(piece));
        if (!sentence.empty()) sentences.push_back(std::move(sentence));
        piece.clear();
    };
    for (size_t i = 0; i < characters.size(); ++i) {
        piece.push_back(characters[i]);
        if (!isTerminator(characters[i])) continue;
        const bool last = i + 1 == characters.size();
        // In "3.5" the stop is followed by "5", so the piece runs on.
        if (characters[i] == "." && !last && Text::isNumber(firstScalar(characters[i + 1]))) {
            continue;  // a decimal number such as 3.5
        }
        const std::string word = lastWord(piece);
        if (std::find(abbreviations.begin(), abbreviations.end(), word) != abbreviations.end()) continue;
        // A terminator directly followed by another character does not close the piece: in
        // "Really?!" only the "!" can, and both marks stay with the sentence.
        if (last || isSpaceOrNewline(characters[i + 1])) close();
    }
    // Picks up text left after the last closed sentence, such as an ending without punctuation or
    // with an abbreviation. If nothing is left, close adds nothing.
    close();
    return sentences;
}

std::string TranscriptFormatter::format(std::string_view text) {
    const std::string trimmed = Text::trimmed(text);
    if (Text::characterCount(trimmed) <= unsplitCharacters || trimmed.starts_with("[")) return trimmed;
    const std::vector<std::string> sentences = splitSentences(trimmed);
    // A single sentence stays whole however long it is.
    if (sentences.size() < 2) return trimmed;

    std::vector<std::string> paragraphs;
    std::string current;
    size_t currentLength = 0;
    for (const std::string& sentence : sentences) {
        if (!current.empty()) {
            current += " ";
            // The joining space counts too: sentences of 200 and 170 characters make 371, which
            // closes the paragraph at 360.
            ++currentLength;
        }
        current += sentence;
        currentLength += Text::characterCount(sentence);
        if (currentLength >= paragraphCharacters) {
            paragraphs.push_back(std::move(current));
            // A moved-from string has unspecified content, and the empty() tests rely on it being
            // empty.
            current.clear();
            currentLength = 0;
        }
    }
    if (!current.empty()) {
        // After a closed paragraph, a remainder of 119 characters joins it and one of 120 stands
        // alone. With no paragraph closed yet, the remainder is the whole result, whatever its
        // length.
        if (currentLength <= joinedRemainderCharacters && !paragraphs.empty()) {
            paragraphs.back() += " " + current;
        } else {
            paragraphs.push_back(std::move(current));
        }
    }
    std::string result;
    for (const std::string& paragraph : paragraphs) {
        if (!result.empty()) result += "\n\n";
        result += paragraph;
    }
    return result;
}

}  // namespace mirelo
