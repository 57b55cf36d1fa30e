#pragma once

#include <string_view>
#include <vector>

// Where a text is cut into the sentences the grammars are applied to one by one.
namespace veve::fst::driver {

// The text cut at its sentence ends, in order, views into the text. A sentence ends at the
// ASCII white space after a full stop, exclamation or question mark (and any closing quotes or
// brackets after it) that does not follow a digit or white space and is not followed by a digit,
// nor, for a full stop, by a lower-case letter (an abbreviation's), so "3. März", "Sept. 3",
// "$5. 2" and "24 in. long" stay whole; at a blank line; and right after 。, ！ or ？. The white space of a cut belongs to no sentence;
// the first sentence keeps the text's leading white space and the last its trailing white
// space. A text without such an end is one sentence, the whole text.
std::vector<std::string_view> sentences(std::string_view text);

// The same, but no full stop ends a sentence where `goes_on` says, of the text before the white
// space and the text after it, that the full stop is an abbreviation's its sentence goes on
// after (a title before its name: "Dr. Smith").
using GoesOn = bool (*)(std::string_view before, std::string_view after);
std::vector<std::string_view> sentences(std::string_view text, GoesOn goes_on);

// Whether white space stood between two consecutive sentences of the same text.
inline bool spaced_apart(std::string_view first, std::string_view second) {
    return second.data() > first.data() + first.size();
}

}  // namespace veve::fst::driver
