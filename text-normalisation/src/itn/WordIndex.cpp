#include "itn/WordIndex.h"

namespace veve::itn {

uint64_t WordIndex::hash(std::string_view word) {
    uint64_t h = 0xCBF29CE484222325ULL;
    for (const char c : word) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    return h;
}

bool WordIndex::contains(std::string_view word) const {
    if (slots.empty()) return false;
    // The index is at most half full: a free slot soon ends the look.
    for (size_t at = slot(hash(word), slots.size()); slots[at] != 0; at = at + 1 == slots.size() ? 0 : at + 1)
        if (words[slots[at] - 1] == word) return true;
    return false;
}

}  // namespace veve::itn
