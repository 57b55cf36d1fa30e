#include "SpanAnswers.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace veve {
namespace {

// Far more places than a run of one repeated token or short phrase fills (16 spans per token of
// the phrase), and few enough that a short text's table costs little.
constexpr size_t MOST_PLACES = 4096;
constexpr size_t PLACES_PER_TOKEN = 4;
constexpr size_t WAYS = 4;  // places per hash

}  // namespace

const std::string* SpanAnswers::Known::answer(size_t slot) const {
    for (const auto& [at, answer] : answers_)
        if (at == slot) return &answer;
    return nullptr;
}

void SpanAnswers::Known::keep(size_t slot, const std::optional<std::string>& answer) {
    asked_ |= uint64_t{1} << slot;
    if (answer) answers_.emplace_back(slot, *answer);
}

SpanAnswers::SpanAnswers(size_t tokens)
    : places_(std::bit_ceil(std::clamp<size_t>(tokens * PLACES_PER_TOKEN, WAYS, MOST_PLACES))),
      oldest_(places_.size() / WAYS) {}

SpanAnswers::Known& SpanAnswers::of(std::string_view span) {
    const size_t set = std::hash<std::string_view>{}(span) & (oldest_.size() - 1);
    Known* const ways = &places_[set * WAYS];
    for (size_t way = 0; way < WAYS; ++way)
        if (ways[way].span_ == span) return ways[way];
    Known& place = ways[oldest_[set]];
    oldest_[set] = static_cast<uint8_t>((oldest_[set] + 1) % WAYS);
    place.span_.assign(span);
    place.asked_ = 0;
    place.answers_.clear();
    return place;
}

}  // namespace veve
