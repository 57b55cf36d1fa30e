/*
 * True when at least one span covers `time`; without spans, false.
 */
#include "core/overlay/TopicSegment.h"

#include <algorithm>

namespace mirelo {

bool TopicSegment::contains(double time) const {
    return std::any_of(spans.begin(), spans.end(), [time](const Span& span) { return span.contains(time); });
}

}  // namespace mirelo
