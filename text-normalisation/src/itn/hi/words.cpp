/*
 * Splits a text into words it owns and fills the list of views that the passes walk.
 */
#include "itn/hi/words.h"

#include "text.h"

namespace veve::itn::hi {

SplitText split_words(std::string_view text) {
    SplitText split{text::split_white_space(text), {}};
    split.words.reserve(split.owned.size());
    // The views point into split.owned, so it must not change after this. A copy of the struct
    // would still view the strings of the original.
    for (const std::string& word : split.owned) split.words.emplace_back(word);
    return split;
}

}  // namespace veve::itn::hi
