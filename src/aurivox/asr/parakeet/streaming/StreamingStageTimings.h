#pragma once

namespace aurivox {

// Where a streaming engine's processing time went, summed since the engine was made (not
// cleared by reset()): wall seconds inside model predictions and inside the log-mel front end.
// Everything else an engine does per chunk (buffering, arrays, decoding steps, timings, text)
// is the rest of its wall time.
struct StreamingStageTimings {
    double modelSeconds = 0;
    double frontEndSeconds = 0;
};

}  // namespace aurivox
