#include "KnownTokens.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

#include <algorithm>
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

KnownTokens::KnownTokens(std::span<const std::string_view> words) : words_(words.begin(), words.end()), tree_(1) {
    for (const std::string_view word : words) {
        const std::vector<size_t> bounds = scalar_bounds(word);
        for (size_t i = 0; i < bounds.size(); ++i)
            for (size_t j = i + 1; j < bounds.size(); ++j)
                if (bounds[j] - bounds[i] >= SHORTEST_PIECE) parts_.emplace(word.substr(bounds[i], bounds[j] - bounds[i]));
        if (word.size() < SHORTEST_PIECE) continue;
        uint32_t node = 0;
        for (const char c : word) {
            auto& steps = tree_[node].steps;
            const auto step = std::lower_bound(steps.begin(), steps.end(), c,
                                               [](const auto& s, char byte) { return s.first < byte; });
            if (step != steps.end() && step->first == c) {
                node = step->second;
                continue;
            }
            const auto next = static_cast<uint32_t>(tree_.size());
            steps.insert(step, {c, next});
            tree_.emplace_back();
            node = next;
        }
        tree_[node].ends = true;
    }
}

bool KnownTokens::holds_word(std::string_view text) const {
    // Every word is valid UTF-8, so one found from any byte begins on a scalar.
    for (size_t begin = 0; begin < text.size(); ++begin) {
        uint32_t node = 0;
        for (size_t at = begin; at < text.size(); ++at) {
            const auto& steps = tree_[node].steps;
            const auto step = std::lower_bound(steps.begin(), steps.end(), text[at],
                                               [](const auto& s, char byte) { return s.first < byte; });
            if (step == steps.end() || step->first != text[at]) break;
            node = step->second;
            if (tree_[node].ends) return true;
        }
    }
    return false;
}

bool KnownTokens::may_stand(std::string_view token) const {
    if (!is_word_of_letters(token)) return true;
    const std::string lower = text::lowercase(token);
    if (words_.contains(lower)) return true;
    if (lower.size() < SHORTEST_PIECE) return false;
    return parts_.contains(lower) || holds_word(lower);
}

}  // namespace veve
