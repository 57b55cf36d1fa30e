#pragma once

namespace aurivox {

// Milliseconds of each stage's prediction in one synthesis.
struct ZeziduDodStageTimings {
    double albert = 0;
    double postAlbert = 0;
    double alignment = 0;
    double prosody = 0;
    double noise = 0;
    double vocoder = 0;
    double tail = 0;

    double totalMs() const { return albert + postAlbert + alignment + prosody + noise + vocoder + tail; }
    bool operator==(const ZeziduDodStageTimings&) const = default;
};

}  // namespace aurivox
