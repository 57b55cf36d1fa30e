#include "FixedStretches.h"

#include "text.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <optional>

namespace veve {
namespace {

// Where each token begins in the text, or nothing when a token does not stand where the text
// says (the tokens come from that text, so this does not happen).
std::optional<std::vector<size_t>> token_offsets(std::string_view text, const std::vector<Pretoken>& tokens) {
    std::vector<size_t> offsets;
    offsets.reserve(tokens.size());
    size_t at = 0;
    for (const Pretoken& token : tokens) {
        if (!token.separator.empty() || offsets.empty()) {
            while (at < text.size()) {
                size_t next = at;
                if (!text::is_white_space(platform::foundation::Text::nextScalar(text, next))) break;
                at = next;
            }
        }
        if (text.compare(at, token.text.size(), token.text) != 0) return std::nullopt;
        offsets.push_back(at);
        at += token.text.size();
    }
    return offsets;
}

}  // namespace

FixedStretches::FixedStretches(std::string_view text, std::vector<Pretoken> tokens, std::vector<tn::Stretch> stretches) {
    const std::optional<std::vector<size_t>> offsets = stretches.empty() ? std::nullopt : token_offsets(text, tokens);
    if (!offsets) {
        // Nothing read first: the tokens stand as they are, none of them covered.
        tokens_ = std::move(tokens);
        stretch_of_.assign(tokens_.size(), NONE);
        next_fixed_.assign(tokens_.size() + 1, tokens_.size());
        return;
    }
    std::vector<size_t> cuts;
    for (const tn::Stretch& stretch : stretches) {
        cuts.push_back(stretch.begin);
        cuts.push_back(stretch.end);
    }
    std::sort(cuts.begin(), cuts.end());

    tokens_.reserve(tokens.size() + cuts.size());
    stretch_of_.reserve(tokens.size() + cuts.size());
    size_t stretch = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const size_t begin = offsets ? (*offsets)[t] : 0, end = begin + tokens[t].text.size();
        // The token in pieces at every cut inside it; the first piece keeps its separator.
        size_t from = begin;
        std::string_view separator = tokens[t].separator;
        auto cut = std::upper_bound(cuts.begin(), cuts.end(), begin);
        while (true) {
            const size_t to = cut != cuts.end() && *cut < end ? *cut : end;
            if (from == begin && to == end) tokens_.push_back(std::move(tokens[t]));  // not cut
            else tokens_.push_back({tokens[t].text.substr(from - begin, to - from), separator});
            while (stretch < stretches.size() && stretches[stretch].end <= from) ++stretch;
            const bool covered = stretch < stretches.size() && stretches[stretch].begin <= from && to <= stretches[stretch].end;
            stretch_of_.push_back(covered ? stretch : NONE);
            separator = "";
            if (to == end) break;
            from = to;
            while (cut != cuts.end() && *cut <= from) ++cut;
        }
    }
    stretches_ = std::move(stretches);
    next_fixed_.assign(tokens_.size() + 1, tokens_.size());
    for (size_t t = tokens_.size(); t > 0; --t)
        next_fixed_[t - 1] = stretch_of_[t - 1] != NONE ? t - 1 : next_fixed_[t];
}

}  // namespace veve
