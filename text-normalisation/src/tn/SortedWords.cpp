#include "tn/SortedWords.h"

namespace veve::tn {

bool SortedWords::contains(std::string_view word) const {
    // [low, high) holds the words still in question; low is always where a word begins.
    size_t low = 0;
    size_t high = text.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        // The word holding the byte before the middle (or the first one), so that it starts
        // within [low, middle]: a space at low - 1 stops the backward scan.
        const size_t start = middle == low ? low : text.rfind(' ', middle - 1) + 1;
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view here = text.substr(start, end - start);
        if (here == word) return true;
        if (here < word) {
            low = end + 1;
        } else {
            high = start;
        }
    }
    return false;
}

}  // namespace veve::tn
