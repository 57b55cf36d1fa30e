#include "SpanAnswers.h"

namespace veve {
namespace {

// Far more span texts than a run of one repeated token or short phrase gives (16 spans per
// token of the phrase), and few enough that forgetting them is cheap.
constexpr size_t MOST_SPAN_TEXTS = 4096;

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

SpanAnswers::Known& SpanAnswers::of(std::string_view span) {
    if (const auto found = known_.find(span); found != known_.end()) return found->second;
    if (known_.size() >= MOST_SPAN_TEXTS) known_.clear();
    return known_.emplace(std::string(span), Known{}).first->second;
}

}  // namespace veve
