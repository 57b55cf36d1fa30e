#pragma once

#include "itn/hi/NumberRuns.h"
#include "itn/hi/cardinal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Spoken Hindi dates with their numbers in Devanagari digits; month names stay words: "पाँच मई
// दो हज़ार बीस" becomes "५ मई, २०२०", "सन उन्नीस सौ नब्बे" "सन १९९०", ranges "उन्नीस सौ नब्बे से दो
// हज़ार तक" "१९९०-२००० तक", and eras ("ई.पू.", "ई."). Words are joined by single spaces. Pure and
// thread-safe.
namespace veve::itn::hi::date {

std::string process(std::string_view text);

bool is_month(std::string_view word);

// The run of number-like words from `start` when words_to_number accepts all of it: the position
// after it and the value.
struct NumberSpan {
    size_t end;
    std::optional<int64_t> value;  // none: no number starts there, and end is the start
};
NumberSpan find_number_span(cardinal::Words words, size_t start);
// The same from runs already read.
NumberSpan find_number_span(const NumberRuns& runs, size_t start);

// "ईसा पूर्व" (written "ई.पू.") or "ईसवी"/"ईस्वी" ("ई.") at the position: the position after it
// and the written suffix; the position and an empty suffix when none stands there.
struct EraSuffix {
    size_t end;
    std::string_view written;
};
EraSuffix find_era_suffix(cardinal::Words words, size_t position);

}  // namespace veve::itn::hi::date
