#include "PartPlaces.h"

#include "ascii.h"

#include <string>

namespace veve {

PartPlaces::PartPlaces(const std::vector<Pretoken>& tokens, std::span<const std::string_view> parts)
    : token_end_(tokens.size()) {
    // The whole text lower-cased as the comparison folds it, and where each token begins in it.
    std::string whole;
    std::vector<size_t> starts(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) whole += tokens[i].separator;
        starts[i] = whole.size();
        whole += ascii::lower(tokens[i].text);
        token_end_[i] = whole.size();
    }
    for (const std::string_view part : parts) {
        const std::string lowered = ascii::lower(part);
        std::vector<size_t> found;
        for (size_t at = whole.find(lowered); at != std::string::npos; at = whole.find(lowered, at + 1))
            found.push_back(at);
        Part& places = parts_.emplace_back(Part{part, std::vector<size_t>(tokens.size(), std::string::npos)});
        // From the last token back, the first place at or after each token's start.
        size_t first = found.size();
        for (size_t i = tokens.size(); i > 0; --i) {
            while (first > 0 && found[first - 1] >= starts[i - 1]) --first;
            if (first < found.size()) places.next_end[i - 1] = found[first] + lowered.size();
        }
    }
}

std::optional<bool> PartPlaces::holds(std::string_view part, size_t begin, size_t end) const {
    // The parts are most often asked by the very views they were given as (the chains' constant
    // tables): those are found without comparing their bytes.
    const Part* found = nullptr;
    for (const Part& places : parts_) {
        if (places.text.data() == part.data() && places.text.size() == part.size()) {
            found = &places;
            break;
        }
    }
    for (size_t i = 0; !found && i < parts_.size(); ++i)
        if (parts_[i].text == part) found = &parts_[i];
    if (!found) return std::nullopt;
    const size_t ends = found->next_end[begin];
    return ends != std::string::npos && ends <= token_end_[end - 1];
}

}  // namespace veve
