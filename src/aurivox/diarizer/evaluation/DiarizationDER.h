#pragma once

#include <cstdint>
#include <vector>

#include "aurivox/diarizer/evaluation/DERResult.h"
#include "aurivox/diarizer/evaluation/DERSpeakerSegment.h"

namespace aurivox {

// Scores a hypothesis diarization against a reference on a uniform frame grid. A time falls
// in its nearest grid frame (an exact half goes to the lower one); a collar of `collar`
// seconds centred on every reference boundary is left unscored. Hypothesis speakers are paired
// one-to-one with reference speakers by maximum frame overlap (Hungarian method), and each
// scored frame adds its missed, falsely detected and confused speakers. Stateless.
class DiarizationDER {
public:
    DiarizationDER() = delete;

    // Segments in any order, overlaps allowed; degenerate ones (start ≥ end) mark no frame but
    // their labels count as speakers. Throws std::invalid_argument for a frameStep that is not
    // positive, a negative collar, or a time that is not finite.
    static DERResult compute(const std::vector<DERSpeakerSegment>& ref, const std::vector<DERSpeakerSegment>& hyp,
                             double frameStep, double collar);

private:
    // One flag per frame: true where the frame is scored.
    static std::vector<bool> collarMask(const std::vector<DERSpeakerSegment>& ref, std::int64_t numFrames,
                                        double frameStep, double collar);
};

}  // namespace aurivox
