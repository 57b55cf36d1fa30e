/*
 * Builds the outcome of a proposed merge and words its blockers and cautions for the user. The
 * plan sorts the pieces by start time first, since the gap, day and subject checks, as well as the
 * span, read neighbours or the front piece of that order. Blockers are gathered next, and the
 * cautions follow only when there are at least two pieces to compare. The message functions turn
 * the stored kind, titles and minutes into text later, so the plan itself keeps no finished
 * sentences.
 */
#include "core/models/MergePlan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/models/TitleSimilarity.h"
#include "platform/foundation/DateFormatter.h"

namespace mirelo {

using platform::foundation::DateFormatter;

std::string MergePlan::Blocker::message() const {
    switch (kind) {
        case Kind::stillRunning: return "\"" + title + "\" is still recording or processing.";
        case Kind::noAudio: return "\"" + title + "\" no longer has its audio.";
        case Kind::needsTwo: return "Pick at least two recordings.";
    }
    return {};
}

// The titles are joined with a middle dot in stored order, so the reference title is named first
// and the ones that differ from it follow.
std::string MergePlan::Caution::message() const {
    switch (kind) {
        case Kind::differentSubjects: {
            std::string text = "These do not look like the same meeting: ";
            for (size_t i = 0; i < titles.size(); ++i) {
                if (i > 0) text += " \u00b7 ";
                text += titles[i];
            }
            return text;
        }
        case Kind::longGap: return "There is a " + std::to_string(minutes) + "-minute gap between two of these.";
        case Kind::spansDays: return "These were recorded on different days.";
    }
    return {};
}

double MergePlan::Outcome::span() const {
    if (ordered.empty()) return 0;
    return ordered.back().finishedAt().secondsSince(ordered.front().startedAt);
}

MergePlan::Outcome MergePlan::plan(std::vector<Piece> pieces) {
    Outcome outcome;
    outcome.ordered = std::move(pieces);
    // A stable sort keeps pieces with the same start in the order the caller gave them, which also
    // settles which one becomes the reference.
    std::stable_sort(outcome.ordered.begin(), outcome.ordered.end(),
                     [](const Piece& a, const Piece& b) { return a.startedAt < b.startedAt; });
    const auto& ordered = outcome.ordered;

    // An empty list yields just this blocker. A single piece still goes through the busy and audio
    // checks below, so it can collect up to three blockers.
    if (ordered.size() < 2) outcome.blockers.push_back(Blocker::needsTwo());
    if (ordered.empty()) return outcome;
    for (const auto& piece : ordered)
        if (piece.isBusy) outcome.blockers.push_back(Blocker::stillRunning(piece.title));
    for (const auto& piece : ordered)
        if (!piece.audioPath || piece.audioPath->empty()) outcome.blockers.push_back(Blocker::noAudio(piece.title));
    if (ordered.size() < 2) return outcome;

    // Every later piece is compared with the first one only.
    const std::string& reference = ordered.front().title;
    std::vector<std::string> differing;
    for (size_t i = 1; i < ordered.size(); ++i)
        if (TitleSimilarity::score(reference, ordered[i].title) < sameSubject) differing.push_back(ordered[i].title);
    if (!differing.empty()) {
        differing.insert(differing.begin(), reference);
        outcome.cautions.push_back(Caution::differentSubjects(std::move(differing)));
    }

    // Overlapping pieces give a negative gap: one ending at 11:00 followed by one starting at
    // 10:30 counts as -1800 seconds. Starting from minus infinity lets such a value stand as the
    // largest.
    double largestGap = -std::numeric_limits<double>::infinity();
    for (size_t i = 1; i < ordered.size(); ++i)
        largestGap = std::max(largestGap, ordered[i].startedAt.secondsSince(ordered[i - 1].finishedAt()));
    // Minutes are cut, not rounded: a gap of 1550 seconds is reported as 25 minutes.
    if (largestGap > suspiciousGap)
        outcome.cautions.push_back(Caution::longGap(static_cast<std::int64_t>(std::trunc(largestGap / 60))));

    // Only start days are compared, so a piece that runs past midnight raises no caution by
    // itself.
    const std::string firstDay = DateFormatter::format(ordered.front().startedAt, "yyyy-MM-dd");
    for (size_t i = 1; i < ordered.size(); ++i) {
        if (DateFormatter::format(ordered[i].startedAt, "yyyy-MM-dd") != firstDay) {
            outcome.cautions.push_back(Caution::spansDays());
            break;
        }
    }
    return outcome;
}

}  // namespace mirelo
