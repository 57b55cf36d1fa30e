/*
 * Readable failure output for segments and stream events; GoogleTest finds these overloads by
 * argument type, so they must stay in the namespace of the types they print.
 */
#pragma once

#include <ostream>

#include "aurivox/vad/VadSegment.h"
#include "aurivox/vad/VadStreamEvent.h"
#include "aurivox/vad/fsmn/FsmnVadSegment.h"

// How GoogleTest shows the detectors' values in a failure.
namespace aurivox {

inline void PrintTo(const VadSegment& segment, std::ostream* out) {
    *out << "{" << segment.startTime << " s, " << segment.endTime << " s}";
}

inline void PrintTo(const FsmnVadSegment& segment, std::ostream* out) {
    *out << "{" << segment.startMs << " ms, " << segment.endMs << " ms}";
}

inline void PrintTo(const VadStreamEvent& event, std::ostream* out) {
    *out << (event.isStart() ? "speechStart" : "speechEnd") << " at " << event.sampleIndex;
    // The time is optional; without it only the sample index is printed.
    if (event.time) *out << " (" << *event.time << " s)";
}

}  // namespace aurivox
