/*
 * Turns text with SSML elements into plain text and records where each phoneme element's
 * pronunciation applies. The parser supplies the elements, each becomes a replacement for its byte
 * span, and one front-to-back pass copies the text between them and notes the offset at which each
 * override lands. Those offsets are then turned into word indices by counting words in the
 * finished text, not in the marked-up input.
 */
#include "aurivox/tts/ssml/SSMLProcessor.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "aurivox/tts/shared/detail/TextPieces.h"
#include "aurivox/tts/ssml/SSMLTagParser.h"
#include "aurivox/tts/ssml/SayAsInterpreter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeScalarProperties.h"

namespace aurivox::SSMLProcessor {

using platform::foundation::Text;
using platform::foundation::UnicodeScalarProperties;

namespace {

// Takes one grapheme cluster. Letter, number and apostrophe are judged by its first scalar, so
// combining marks after it do not matter, while the Emoji test looks at each scalar of the
// cluster.
bool isWordCharacter(std::string_view character) {
    const std::u32string scalars = Text::scalars(character);
    if (scalars.empty()) return false;
    const char32_t first = scalars.front();
    if (Text::isLetter(first) || UnicodeScalarProperties::hasNumericType(first)) return true;
    if (std::find(phoneticApostropheCharacters.begin(), phoneticApostropheCharacters.end(), first) !=
        phoneticApostropheCharacters.end()) {
        return true;
    }
    return std::any_of(scalars.begin(), scalars.end(), [](char32_t scalar) {
        return UnicodeScalarProperties::isEmoji(scalar) || UnicodeScalarProperties::isEmojiPresentation(scalar);
    });
}

struct Replacement {
    std::size_t begin;
    std::size_t end;
    std::string text;
    std::optional<TtsPhoneticOverride> override;  // for phoneme elements; wordIndex filled in later
};

// Picks the text that takes the element's place. A phoneme element keeps its content in the text
// and carries the pronunciation separately in the override.
Replacement replacementFor(const SSMLParsedTag& tag) {
    return std::visit(
        [&](const auto& element) -> Replacement {
            using Element = std::decay_t<decltype(element)>;
            if constexpr (std::is_same_v<Element, SSMLParsedTag::Sub>) {
                return {tag.begin, tag.end, element.alias, std::nullopt};
            } else if constexpr (std::is_same_v<Element, SSMLParsedTag::SayAs>) {
                return {tag.begin, tag.end,
                        SayAsInterpreter::interpret(element.content, element.interpretAs, element.format), std::nullopt};
            } else {
                TtsPhoneticOverride override;
                override.tokens = tokenizePhonemes(element.ph);
                // Alongside the blank-separated tokens, the untrimmed phoneme string is also split
                // into single scalars, so blanks become entries of their own here.
                for (const char32_t scalar : Text::scalars(element.ph)) {
                    override.scalarTokens.push_back(Text::fromScalars(std::u32string(1, scalar)));
                }
                override.raw = element.ph;
                // The word is trimmed, but the content goes into the text as written, so blanks
                // inside the element still separate words.
                override.word = tts::detail::trimmedBlanksAndTabs(element.content);
                return {tag.begin, tag.end, element.content, std::move(override)};
            }
        },
        tag.type);
}

}  // namespace

SSMLProcessingResult process(std::string_view text) {
    // Without a "<" there can be no element, so the text is returned without running the parser.
    if (text.find('<') == std::string_view::npos) return {std::string(text), {}};

    // The parser gives the elements latest first, and replacing them in that order keeps the
    // offsets of those still to come valid. Writing the result front to back gives the same text
    // and tells where each replacement lands in it, which the word indices need.
    std::vector<Replacement> replacements;
    for (const auto& tag : SSMLTagParser::parse(text)) {
        // Elements never overlap; one that did would have no sound place in the text.
        if (!replacements.empty() && tag.end > replacements.back().begin) continue;
        replacements.push_back(replacementFor(tag));
    }
    // From here on the replacements run in text order, which the copying below needs because
    // `copied` moves forward through the input.
    std::reverse(replacements.begin(), replacements.end());

    SSMLProcessingResult result;
    std::vector<std::pair<std::size_t, TtsPhoneticOverride>> landed;
    std::size_t copied = 0;
    for (auto& replacement : replacements) {
        result.text.append(text.substr(copied, replacement.begin - copied));
        // The size must be taken before the replacement text is appended, so that it marks the
        // first byte of the content. In "Say <phoneme ph="h i">hi</phoneme>" it is 4, and the one
        // word before it gives word index 1.
        if (replacement.override) landed.emplace_back(result.text.size(), std::move(*replacement.override));
        result.text += replacement.text;
        copied = replacement.end;
    }
    result.text.append(text.substr(copied));

    for (auto& [offset, override] : landed) {
        override.wordIndex = countWordsBeforeIndex(result.text, offset);
        result.phoneticOverrides.push_back(std::move(override));
    }
    // Two elements can share a word index when no word ends between them, as with two that touch.
    // The stable sort keeps those in text order.
    std::stable_sort(result.phoneticOverrides.begin(), result.phoneticOverrides.end(),
                     [](const TtsPhoneticOverride& a, const TtsPhoneticOverride& b) { return a.wordIndex < b.wordIndex; });
    return result;
}

int countWordsBeforeIndex(std::string_view text, std::size_t index) {
    const std::string_view before = text.substr(0, std::min(index, text.size()));
    int words = 0;
    bool inWord = false;
    for (const auto& character : Text::characters(before)) {
        // A word is counted when the first character after it is seen, so a run of several
        // separators counts it once.
        if (isWordCharacter(character)) {
            inWord = true;
        } else if (inWord) {
            ++words;
            inWord = false;
        }
    }
    return words;
}

std::vector<std::string> tokenizePhonemes(std::string_view phonemes) {
    const std::string trimmed = tts::detail::trimmedBlanksAndTabs(phonemes);
    // A tab inside the string does not cause a split; it stays within its token.
    if (trimmed.find(' ') == std::string::npos) return {trimmed};
    return tts::detail::splitDroppingEmpty(trimmed, ' ');
}

}  // namespace aurivox::SSMLProcessor
