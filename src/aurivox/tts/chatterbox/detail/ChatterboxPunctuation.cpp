/*
 * Tidies a text in fixed stages, each working on the previous one's result: capital, white space,
 * replacements, final mark. The order matters: replacements see single spaces, and the trailing
 * trim comes after them because a replacement can leave a space at the end.
 */
#include "aurivox/tts/chatterbox/detail/ChatterboxPunctuation.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Text.h"

namespace aurivox::detail::ChatterboxPunctuation {

namespace {

using platform::foundation::Text;

constexpr std::string_view emptyTextSentence = "You need to add some text for me to talk.";

// The search goes on behind each match in the unchanged source, so inserted text is not searched
// again within the same call. The from text must not be empty, or the position would never
// advance.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, at)) {
        out.append(text, at, found - at);
        out += to;
        at = found + from.size();
    }
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

bool isWhitespaceCharacter(std::string_view character) {
    std::size_t offset = 0;
    return !character.empty() && Text::isWhitespace(Text::nextScalar(character, offset));
}

}  // namespace

std::string normalize(std::string_view text, std::span<const Replacement> replacements,
                      std::span<const std::string_view> finalMarks) {
    if (text.empty()) return std::string(emptyTextSentence);

    std::string capitalised;
    const std::vector<std::string> characters = Text::characters(text);
    const std::string& first = characters.front();
    if (Text::isLowercase(first)) {
        // Upper-casing can change the byte length, so the remainder is cut by the original
        // character's size.
        capitalised = Text::uppercased(first);
        capitalised.append(text.substr(first.size()));
    } else {
        capitalised.assign(text);
    }

    std::string collapsed;
    bool pendingSpace = false;
    for (const auto& character : Text::characters(capitalised)) {
        if (isWhitespaceCharacter(character)) {
            // A space is only noted here and written once another character follows, so " a  b "
            // gives "a b".
            pendingSpace = !collapsed.empty();
            continue;
        }
        if (pendingSpace) collapsed += ' ';
        pendingSpace = false;
        collapsed += character;
    }

    for (const auto& [from, to] : replacements) replaceAll(collapsed, from, to);

    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    // A text of white space alone is empty by now and gets no full stop.
    if (!collapsed.empty()) {
        const std::string last = Text::suffix(collapsed, 1);
        if (std::find(finalMarks.begin(), finalMarks.end(), last) == finalMarks.end()) collapsed += '.';
    }
    return collapsed;
}

}  // namespace aurivox::detail::ChatterboxPunctuation
