#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// Checks a merge of several recordings before the user confirms it: the pieces in time
// order, what forbids the merge and what the confirmation should warn about. Pure; any
// thread may call.
class MergePlan {
public:
    // A larger gap (seconds) between consecutive pieces is a caution.
    static constexpr double suspiciousGap = 1500;
    // A title score below this counts as a different subject.
    static constexpr double sameSubject = 0.6;

    struct Piece {
        platform::foundation::Uuid id;
        std::string title;
        platform::foundation::Date startedAt;
        std::optional<platform::foundation::Date> endedAt;
        std::optional<std::string> audioPath;  // absent when the audio file is gone
        bool isBusy = false;                   // still recording or processing

        // endedAt when known, else startedAt.
        platform::foundation::Date finishedAt() const { return endedAt.value_or(startedAt); }

        bool operator==(const Piece&) const = default;
    };

    struct Blocker {
        enum class Kind { stillRunning, noAudio, needsTwo };

        Kind kind = Kind::needsTwo;
        std::string title;  // the piece's title for stillRunning and noAudio

        static Blocker stillRunning(std::string title) { return {Kind::stillRunning, std::move(title)}; }
        static Blocker noAudio(std::string title) { return {Kind::noAudio, std::move(title)}; }
        static Blocker needsTwo() { return {Kind::needsTwo, {}}; }

        std::string message() const;
        bool operator==(const Blocker&) const = default;
    };

    struct Caution {
        enum class Kind { differentSubjects, longGap, spansDays };

        Kind kind = Kind::spansDays;
        std::vector<std::string> titles;  // differentSubjects: the reference, then the differing titles
        std::int64_t minutes = 0;         // longGap

        static Caution differentSubjects(std::vector<std::string> titles) {
            return {Kind::differentSubjects, std::move(titles), 0};
        }
        static Caution longGap(std::int64_t minutes) { return {Kind::longGap, {}, minutes}; }
        static Caution spansDays() { return {Kind::spansDays, {}, 0}; }

        std::string message() const;
        bool operator==(const Caution&) const = default;
    };

    struct Outcome {
        std::vector<Piece> ordered;  // by start, earliest first
        std::vector<Blocker> blockers;
        std::vector<Caution> cautions;

        // No blockers; cautions never forbid.
        bool isAllowed() const { return blockers.empty(); }
        // Seconds from the first piece's start to the finish of the last piece in start order.
        double span() const;

        bool operator==(const Outcome&) const = default;
    };

    // Days are calendar days in the machine's current time zone, read at the call.
    static Outcome plan(std::vector<Piece> pieces);
};

}  // namespace mirelo
