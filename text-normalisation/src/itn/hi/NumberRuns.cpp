/*
 * Fills three arrays, one slot per word, in a single backward walk that restarts its NumberReader
 * at each word outside a run.
 */
#include "itn/hi/NumberRuns.h"

#include "itn/hi/NumberReader.h"

namespace veve::itn::hi {

NumberRuns::NumberRuns(cardinal::Words words, bool (*belongs)(std::string_view))
    : ends_(words.size()), values_(words.size()), scaled_(words.size()) {
    NumberReader reader;
    for (size_t at = words.size(); at-- > 0;) {
        if (!belongs(words[at])) {
            ends_[at] = at;
            reader = NumberReader();
            continue;
        }
        // A word outside a run has its own index as its end, so a larger end at the next word
        // means that word belongs and this one joins its run.
        const bool continues = at + 1 < words.size() && ends_[at + 1] > at + 1;
        ends_[at] = continues ? ends_[at + 1] : at + 1;
        reader.prepend(words[at]);
        values_[at] = reader.number().value;
        scaled_[at] = cardinal::scale_value(words[at]).has_value() || (continues && scaled_[at + 1]);
    }
}

size_t NumberRuns::end(size_t at) const { return at < ends_.size() ? ends_[at] : at; }

std::optional<int64_t> NumberRuns::value(size_t at) const {
    return at < values_.size() ? values_[at] : std::nullopt;
}

bool NumberRuns::holds_scale(size_t at) const { return at < scaled_.size() && scaled_[at]; }

}  // namespace veve::itn::hi
