/*
 * Finds a pair's word lengths by probing slot after slot from its key's place.
 */
#include "itn/PairIndex.h"

#include "itn/WordIndex.h"

namespace veve::itn {

uint8_t PairIndex::lengths(char32_t first, char32_t second) const {
    if (slots.empty()) return 0;
    const uint64_t wanted = key(first, second);
    // One slot must stay 0, or an absent pair would loop forever.
    for (size_t at = WordIndex::slot(wanted, slots.size()); slots[at] != 0;
         at = at + 1 == slots.size() ? 0 : at + 1)
        if (slots[at] >> 8 == wanted) return static_cast<uint8_t>(slots[at] & 0xFF);
    return 0;
}

}  // namespace veve::itn
