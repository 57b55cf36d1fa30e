#pragma once

#include <string>
#include <string_view>

namespace veve {

// One token of a text cut up for the sentence search.
struct Pretoken {
    std::string text;  // never empty, never holding white space
    // Written in front of the token when the text is put back together: " " before the first
    // token of every word but the text's first, "" otherwise. Always one of those two literals.
    std::string_view separator;

    bool operator==(const Pretoken&) const = default;
};

}  // namespace veve
