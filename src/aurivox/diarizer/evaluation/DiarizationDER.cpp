/*
 * Computes the diarization error rate by turning both segment lists into frame grids and counting
 * speakers frame by frame. Labels first become dense numbers, which index the grids, the overlap
 * table and the cost matrix. The overlap decides the one-to-one pairing, and this must be settled
 * before scoring, since confusion depends on who is paired with whom. Counts stay whole numbers
 * until the end, when they are multiplied by the frame step to give seconds.
 */
#include "aurivox/diarizer/evaluation/DiarizationDER.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "aurivox/diarizer/HungarianAssignment.h"

namespace aurivox {

namespace {

// Labels numbered by first appearance.
struct SpeakerTable {
    std::vector<std::string> labels;
    std::unordered_map<std::string, std::int64_t> numbers;

    // An existing label keeps its number, because emplace changes nothing when the key is present:
    // "A", "B", "A" gives 0, 1, 0. The label is appended only on insertion, which keeps labels[n]
    // the inverse of the map.
    std::int64_t add(const std::string& label) {
        auto [it, inserted] = numbers.emplace(label, static_cast<std::int64_t>(labels.size()));
        if (inserted) labels.push_back(label);
        return it->second;
    }
    std::int64_t size() const { return static_cast<std::int64_t>(labels.size()); }
};

// A frame index from a real one, clipped to [0, numFrames].
std::int64_t clampFrame(double frame, std::int64_t numFrames) {
    // Both limits are tested before the cast, because converting a double outside the 64-bit range
    // to an integer is undefined.
    if (frame <= 0) return 0;
    if (frame >= static_cast<double>(numFrames)) return numFrames;
    return static_cast<std::int64_t>(frame);
}

// Frame-major activity flags: frame f, speaker s at f × count + s.
std::vector<char> activityGrid(const std::vector<DERSpeakerSegment>& segments, const std::vector<std::int64_t>& ids,
                               std::int64_t count, std::int64_t numFrames, double frameStep) {
    std::vector<char> grid(static_cast<std::size_t>(numFrames * count), 0);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& segment = segments[i];
        if (!(segment.start < segment.end)) continue;
        // Subtracting 0.5 before ceil rounds to the nearest frame with halves going down: at step
        // 0.5, time 1.25 gives 2.5 and frame 2, while 1.3 gives 2.6 and frame 3. A short segment
        // such as 1.1 to 1.2 has both ends at frame 2 and marks nothing.
        const std::int64_t from = clampFrame(std::ceil(segment.start / frameStep - 0.5), numFrames);
        const std::int64_t to = clampFrame(std::ceil(segment.end / frameStep - 0.5), numFrames);
        // Setting a flag instead of adding means that overlapping segments of one speaker count
        // once per frame.
        for (std::int64_t f = from; f < to; ++f) grid[static_cast<std::size_t>(f * count + ids[i])] = 1;
    }
    return grid;
}

void checkTimes(const std::vector<DERSpeakerSegment>& segments) {
    for (const auto& segment : segments) {
        if (!std::isfinite(segment.start) || !std::isfinite(segment.end)) {
            throw std::invalid_argument("DER: segment of \"" + segment.speaker + "\" has a time that is not finite");
        }
    }
}

}  // namespace

DERResult DiarizationDER::compute(const std::vector<DERSpeakerSegment>& ref,
                                  const std::vector<DERSpeakerSegment>& hyp, double frameStep, double collar) {
    // The negated comparison also rejects not-a-number, for which `frameStep <= 0` would be false.
    // The collar test below works the same way.
    if (!(frameStep > 0)) throw std::invalid_argument("DER: the frame step must be greater than 0");
    if (!(collar >= 0)) throw std::invalid_argument("DER: the collar must be 0 or more");
    // An infinite time would make an endless grid.
    checkTimes(ref);
    checkTimes(hyp);

    SpeakerTable refSpeakers;
    SpeakerTable hypSpeakers;
    std::vector<std::int64_t> refIds;
    std::vector<std::int64_t> hypIds;
    // Starting at 0 keeps the frame count positive even if the segments all end before time 0;
    // such times are clipped to frame 0 later.
    double maxEnd = 0;
    for (const auto& segment : ref) {
        refIds.push_back(refSpeakers.add(segment.speaker));
        maxEnd = std::max(maxEnd, segment.end);
    }
    for (const auto& segment : hyp) {
        hypIds.push_back(hypSpeakers.add(segment.speaker));
        maxEnd = std::max(maxEnd, segment.end);
    }
    const double lastFrame = std::ceil(maxEnd / frameStep);
    // Below this bound the cast and the + 1 on the next line both fit in 64 bits. A division that
    // overflowed to infinity is caught here too.
    if (lastFrame >= 0x1p62) throw std::invalid_argument("DER: the frame grid would be too large");
    const std::int64_t numFrames = static_cast<std::int64_t>(lastFrame) + 1;
    const std::int64_t numRef = refSpeakers.size();
    const std::int64_t numHyp = hypSpeakers.size();
    // Only when both sides are empty does the work stop here. With one side empty the grids still
    // run, so the speech of the other side is counted as miss or false alarm.
    if (numRef == 0 && numHyp == 0) return DERResult();

    const auto refGrid = activityGrid(ref, refIds, numRef, numFrames, frameStep);
    const auto hypGrid = activityGrid(hyp, hypIds, numHyp, numFrames, frameStep);
    const auto refActive = [&](std::int64_t f, std::int64_t r) {
        return refGrid[static_cast<std::size_t>(f * numRef + r)] != 0;
    };
    const auto hypActive = [&](std::int64_t f, std::int64_t h) {
        return hypGrid[static_cast<std::size_t>(f * numHyp + h)] != 0;
    };

    // Overlap counts over every frame; the collar plays no part in the pairing.
    std::vector<std::int64_t> overlap(static_cast<std::size_t>(numHyp * numRef), 0);
    for (std::int64_t f = 0; f < numFrames; ++f) {
        for (std::int64_t h = 0; h < numHyp; ++h) {
            if (!hypActive(f, h)) continue;
            for (std::int64_t r = 0; r < numRef; ++r) {
                if (refActive(f, r)) overlap[static_cast<std::size_t>(h * numRef + r)] += 1;
            }
        }
    }

    // A square cost matrix, padded with the largest overlap, so that surplus speakers on
    // either side pair with padding at no gain.
    std::vector<std::int64_t> partner(static_cast<std::size_t>(numHyp), -1);
    const std::int64_t n = std::max(numRef, numHyp);
    const std::int64_t maxOverlap = overlap.empty() ? 0 : *std::max_element(overlap.begin(), overlap.end());
    std::vector<std::int64_t> cost(static_cast<std::size_t>(n * n), maxOverlap);
    for (std::int64_t h = 0; h < numHyp; ++h) {
        for (std::int64_t r = 0; r < numRef; ++r) {
            // Subtracting from the maximum turns the largest total overlap into the smallest total
            // cost. Take one reference speaker and two hypothesis speakers overlapping it by 30
            // and 10 frames: the rows are (0, 30) and (20, 30), so pairing the first costs 0 + 30
            // and pairing the second 20 + 30, and the first gets the partner.
            cost[static_cast<std::size_t>(h * n + r)] = maxOverlap - overlap[static_cast<std::size_t>(h * numRef + r)];
        }
    }
    const auto assignment = HungarianAssignment::solve(cost, n);
    for (std::int64_t h = 0; h < numHyp; ++h) {
        const std::int64_t r = assignment[static_cast<std::size_t>(h)];
        // A column at numRef or beyond is padding, and a real pair without a shared frame is no
        // match either. Both leave the partner at -1, which keeps the speaker out of the mapping
        // and out of the correct count.
        if (r < numRef && overlap[static_cast<std::size_t>(h * numRef + r)] > 0) {
            partner[static_cast<std::size_t>(h)] = r;
        }
    }

    const auto scored = collarMask(ref, numFrames, frameStep, collar);
    std::int64_t miss = 0;
    std::int64_t falseAlarm = 0;
    std::int64_t confusion = 0;
    std::int64_t totalRef = 0;
    for (std::int64_t f = 0; f < numFrames; ++f) {
        if (!scored[static_cast<std::size_t>(f)]) continue;
        std::int64_t refCount = 0;
        for (std::int64_t r = 0; r < numRef; ++r) refCount += refActive(f, r) ? 1 : 0;
        std::int64_t hypCount = 0;
        std::int64_t correct = 0;
        for (std::int64_t h = 0; h < numHyp; ++h) {
            if (!hypActive(f, h)) continue;
            hypCount += 1;
            const std::int64_t r = partner[static_cast<std::size_t>(h)];
            if (r >= 0 && refActive(f, r)) correct += 1;
        }
        miss += std::max<std::int64_t>(refCount - hypCount, 0);
        falseAlarm += std::max<std::int64_t>(hypCount - refCount, 0);
        // With two reference speakers and one wrongly paired hypothesis speaker, the frame adds 1
        // miss, 0 false alarms and 1 confusion. Partners are one-to-one, so `correct` can't exceed
        // either count and the difference is never negative.
        confusion += std::min(refCount, hypCount) - correct;
        totalRef += refCount;
    }

    DERResult result;
    result.confusion = static_cast<double>(confusion) * frameStep;
    result.falseAlarm = static_cast<double>(falseAlarm) * frameStep;
    result.miss = static_cast<double>(miss) * frameStep;
    result.totalRefSpeech = static_cast<double>(totalRef) * frameStep;
    // The rate can pass 1, because false alarms aren't bounded by the reference speech: 2 seconds
    // missed and 4 seconds falsely detected elsewhere give 6 / 2 = 3.
    result.der = result.totalRefSpeech > 0
                     ? (result.confusion + (result.falseAlarm + result.miss)) / result.totalRefSpeech
                     : 0;
    for (std::int64_t h = 0; h < numHyp; ++h) {
        const std::int64_t r = partner[static_cast<std::size_t>(h)];
        if (r >= 0) {
            result.mapping[hypSpeakers.labels[static_cast<std::size_t>(h)]] =
                refSpeakers.labels[static_cast<std::size_t>(r)];
        }
    }
    return result;
}

std::vector<bool> DiarizationDER::collarMask(const std::vector<DERSpeakerSegment>& ref, std::int64_t numFrames,
                                             double frameStep, double collar) {
    std::vector<bool> scored(static_cast<std::size_t>(numFrames), true);
    // A zero collar has to leave here: the floor and ceil below would still drop the frame around
    // a boundary that lies between grid points.
    if (!(collar > 0)) return scored;
    for (const auto& segment : ref) {
        if (!(segment.start < segment.end)) continue;
        for (const double boundary : {segment.start, segment.end}) {
            // Rounding outwards leaves out each frame the collar touches. With step 0.25, collar
            // 0.5 and a boundary at 1.1, the limits 3.4 and 5.4 become 3 and 6, so frames 3, 4 and
            // 5 are unscored.
            const std::int64_t from = clampFrame(std::floor((boundary - collar * 0.5) / frameStep), numFrames);
            const std::int64_t to = clampFrame(std::ceil((boundary + collar * 0.5) / frameStep), numFrames);
            for (std::int64_t f = from; f < to; ++f) scored[static_cast<std::size_t>(f)] = false;
        }
    }
    return scored;
}

}  // namespace aurivox
