#include "KnownTokens.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

#include <vector>

namespace veve {
namespace {

using platform::foundation::Text;

// Pieces shorter than this are compared whole only: a word of one or two letters is part of
// too many others.
constexpr size_t SHORTEST_PIECE = 3;

// The byte offsets at which the text's scalars begin, then its size.
std::vector<size_t> scalar_bounds(std::string_view text) {
    std::vector<size_t> bounds;
    for (size_t at = 0; at < text.size(); Text::nextScalar(text, at)) bounds.push_back(at);
    bounds.push_back(text.size());
    return bounds;
}

// Whether the token is two letters or more and letters only, and so may be refused.
bool is_word_of_letters(std::string_view token) {
    size_t letters = 0;
    for (size_t at = 0; at < token.size(); ++letters) {
        const char c = token[at];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (!ascii::is_letter(c)) return false;
            ++at;
        } else if (!Text::isLetter(Text::nextScalar(token, at))) {
            return false;
        }
    }
    return letters >= 2;
}

}  // namespace

KnownTokens::KnownTokens(std::span<const std::string_view> words) : words_(words.begin(), words.end()) {
    for (const std::string_view word : words) {
        longest_ = std::max(longest_, word.size());
        const std::vector<size_t> bounds = scalar_bounds(word);
        for (size_t i = 0; i < bounds.size(); ++i)
            for (size_t j = i + 1; j < bounds.size(); ++j)
                if (bounds[j] - bounds[i] >= SHORTEST_PIECE) parts_.emplace(word.substr(bounds[i], bounds[j] - bounds[i]));
    }
}

bool KnownTokens::may_stand(std::string_view token) const {
    if (!is_word_of_letters(token)) return true;
    const std::string lower = text::lowercase(token);
    if (words_.contains(lower)) return true;
    if (lower.size() < SHORTEST_PIECE) return false;
    if (parts_.contains(lower)) return true;
    const std::string_view view(lower);
    const std::vector<size_t> bounds = scalar_bounds(view);
    for (size_t i = 0; i < bounds.size(); ++i) {
        for (size_t j = i + 1; j < bounds.size() && bounds[j] - bounds[i] <= longest_; ++j) {
            if (bounds[j] - bounds[i] >= SHORTEST_PIECE && words_.contains(view.substr(bounds[i], bounds[j] - bounds[i])))
                return true;
        }
    }
    return false;
}

}  // namespace veve
