#pragma once

#include <string>
#include <string_view>
#include <vector>

// The words of a text as the Hindi passes walk them: split at runs of Unicode white space.
namespace veve::itn::hi {

struct SplitText {
    std::vector<std::string> owned;
    std::vector<std::string_view> words;  // views into owned, in order
};

SplitText split_words(std::string_view text);

}  // namespace veve::itn::hi
