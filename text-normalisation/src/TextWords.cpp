/*
 * Lower-cases the tokens into one shared buffer and finds each word's limits in two passes, starts
 * going forward and ends going backward.
 */
#include "TextWords.h"

#include "ascii.h"
#include "text.h"

namespace veve {

TextWords::TextWords(std::span<const Pretoken> tokens, Casing casing)
    : casing_(casing), offset_(tokens.size() + 1), begin_(tokens.size()), end_(tokens.size()) {
    const size_t n = tokens.size();
    for (size_t i = 0; i < n; ++i) {
        offset_[i] = lowered_.size();
        lowered_ += casing == Casing::ascii ? ascii::lower(tokens[i].text) : text::lowercase(tokens[i].text);
        begin_[i] = i == 0 || !tokens[i].separator.empty() ? i : begin_[i - 1];
    }
    offset_[n] = lowered_.size();
    size_t end = n;
    // Separators "", " ", "" give begin_ 0, 1, 1 and, from the back, end_ 1, 3, 3.
    for (size_t i = n; i > 0; --i) {
        end_[i - 1] = end;
        if (begin_[i - 1] == i - 1) end = i - 1;
    }
}

}  // namespace veve
