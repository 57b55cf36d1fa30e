/*
 * Turns proposed titles into segments, with observe() as the entry point. A proposal either names
 * the untitled opening segment, confirms the current topic, or becomes a pending candidate that a
 * similar proposal has to back up. Once backed up, commit() closes the current span and then
 * reopens a recent similar segment or appends a new one. `currentID_` names the segment whose last
 * span is open.
 */
#include "core/overlay/TopicSegmenter.h"

#include <algorithm>

#include "core/models/TitleSimilarity.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;
using platform::foundation::Uuid;

namespace {

bool similar(std::string_view a, std::string_view b) {
    return TitleSimilarity::score(a, b) >= TopicSegmenter::similarityThreshold;
}

}  // namespace

// The pointer leads into `segments_` and must not be kept across an emplace_back, which may move
// the elements.
TopicSegment* TopicSegmenter::find(const Uuid& id) {
    const auto found = std::find_if(segments_.begin(), segments_.end(),
                                    [&](const TopicSegment& segment) { return segment.id == id; });
    return found == segments_.end() ? nullptr : &*found;
}

std::optional<TopicSegment> TopicSegmenter::current() const {
    if (!currentID_) return std::nullopt;
    for (const auto& segment : segments_)
        if (segment.id == *currentID_) return segment;
    return std::nullopt;
}

void TopicSegmenter::begin(double time) {
    if (!segments_.empty()) return;
    segments_.emplace_back(Uuid::random(), "", time);
    currentID_ = segments_.back().id;
}

TopicSegmenter::Outcome TopicSegmenter::observe(std::string_view proposed, double time) {
    const std::string title = Text::trimmed(proposed);
    if (title.empty()) return Outcome::unchanged();
    if (segments_.empty()) begin(time);
    const auto current = this->current();
    if (!current) return Outcome::unchanged();

    // The opening segment takes its first title at once, without confirmation, and keeps its start
    // time and id.
    if (current->title.empty()) {
        rename(current->id, title);
        pendingTitle_.reset();
        pendingCount_ = 0;
        return Outcome::unchanged();
    }
    if (similar(title, current->title)) {
        // A return to the current topic discards the candidate, so its confirmations have to start
        // over.
        pendingTitle_.reset();
        pendingCount_ = 0;
        return Outcome::unchanged();
    }
    if (pendingTitle_ && similar(title, *pendingTitle_)) {
        ++pendingCount_;
        if (pendingCount_ < confirmationsNeeded) return Outcome::unchanged();
        // The switch is dated back to the candidate's first proposal: "Hiring" proposed at 100 and
        // again at 130 starts at 100. It is never dated before the current segment's first start.
        const double switchTime = std::max(current->startedAt(), pendingSince_);
        const std::string committed = *pendingTitle_;
        pendingTitle_.reset();
        pendingCount_ = 0;
        return commit(committed, switchTime);
    }
    // A title unlike both the current one and the candidate replaces the candidate and counts as
    // its first proposal.
    pendingTitle_ = title;
    pendingSince_ = time;
    pendingCount_ = 1;
    return Outcome::unchanged();
}

std::optional<TopicSegment> TopicSegmenter::segmentContaining(double time) const {
    if (segments_.empty()) return std::nullopt;
    for (const auto& segment : segments_)
        if (segment.contains(time)) return segment;
    // Reached for a time before the first span or in a gap between spans.
    return segments_.front();
}

void TopicSegmenter::rename(const Uuid& id, const std::string& title) {
    if (auto* segment = find(id)) segment->title = title;
}

TopicSegmenter::Outcome TopicSegmenter::commit(const std::string& title, double time) {
    // Has to run first: it finds the span to end through `currentID_`, which both outcomes below
    // overwrite.
    closeCurrent(time);
    // With seven segments `first` is 3, so indices 6 down to 3 are compared, newest first, passing
    // over the current one.
    const size_t first = segments_.size() > reopenWindow ? segments_.size() - reopenWindow : 0;
    for (size_t i = segments_.size(); i-- > first;) {
        const TopicSegment& candidate = segments_[i];
        if (candidate.id == currentID_) continue;
        if (similar(candidate.title, title)) {
            const Uuid id = candidate.id;
            reopen(id, time);
            return Outcome::reopened(id);
        }
    }
    segments_.emplace_back(Uuid::random(), title, time);
    currentID_ = segments_.back().id;
    return Outcome::opened(segments_.back().id);
}

void TopicSegmenter::closeCurrent(double time) {
    if (!currentID_) return;
    auto* segment = find(*currentID_);
    if (!segment || segment->spans.empty()) return;
    auto& last = segment->spans.back();
    // The end never precedes the start: closing a span that began at 50 with time 40 gives 50 to
    // 50, which contains no time.
    last.end = std::max(last.start, time);
}

void TopicSegmenter::reopen(const Uuid& id, double time) {
    auto* segment = find(id);
    if (!segment) return;
    // Adds a span instead of extending the old one, so the time spent on other topics in between
    // stays outside this segment.
    segment->spans.push_back(TopicSegment::Span{time, std::nullopt});
    currentID_ = id;
}

}  // namespace mirelo
