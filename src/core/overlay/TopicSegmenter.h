#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/overlay/TopicSegment.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// Turns the stream of topic titles a chat model proposes into topic segments on the call's
// time line. A rewording of the current topic (similarity at least 0.6) changes nothing; a
// new title needs one agreeing proposal before the call switches; a title like one of the
// last four topics reopens that topic. A plain value confined to its engine's executor.
class TopicSegmenter {
public:
    static constexpr double similarityThreshold = 0.6;
    static constexpr int confirmationsNeeded = 2;
    static constexpr size_t reopenWindow = 4;

    struct Outcome {
        enum class Kind { opened, reopened, unchanged };
        Kind kind = Kind::unchanged;
        std::optional<platform::foundation::Uuid> id;  // the segment opened or reopened

        static Outcome opened(platform::foundation::Uuid id) { return {Kind::opened, id}; }
        static Outcome reopened(platform::foundation::Uuid id) { return {Kind::reopened, id}; }
        static Outcome unchanged() { return {}; }
        bool operator==(const Outcome&) const = default;
    };

    const std::vector<TopicSegment>& segments() const { return segments_; }
    const std::optional<platform::foundation::Uuid>& currentID() const { return currentID_; }
    std::optional<TopicSegment> current() const;

    // Opens the first (untitled) segment at `time` when there is none; nothing otherwise.
    void begin(double time);
    // Takes a proposed title that applies from `time`.
    Outcome observe(std::string_view title, double time);
    // The first segment with a span containing `time`; the first segment when none does;
    // none when there are no segments.
    std::optional<TopicSegment> segmentContaining(double time) const;

private:
    void rename(const platform::foundation::Uuid& id, const std::string& title);
    Outcome commit(const std::string& title, double time);
    void closeCurrent(double time);
    void reopen(const platform::foundation::Uuid& id, double time);
    TopicSegment* find(const platform::foundation::Uuid& id);

    std::vector<TopicSegment> segments_;
    std::optional<platform::foundation::Uuid> currentID_;
    std::optional<std::string> pendingTitle_;
    double pendingSince_ = 0;
    int pendingCount_ = 0;
};

}  // namespace mirelo
