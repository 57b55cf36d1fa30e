/*
 * Defines a labelled time span that can be compared and used as a key in unordered containers.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace aurivox {

// One labelled span of speech in seconds, as scored by DiarizationDER.
struct DERSpeakerSegment {
    std::string speaker;
    double start = 0;
    double end = 0;

    DERSpeakerSegment() = default;
    DERSpeakerSegment(std::string speaker, double start, double end)
        : speaker(std::move(speaker)), start(start), end(end) {}

    bool operator==(const DERSpeakerSegment&) const = default;
};

}  // namespace aurivox

template <>
struct std::hash<aurivox::DERSpeakerSegment> {
    // Mixes the same three fields that equality compares, so equal segments hash alike.
    // Multiplying by 31 between fields makes their order count, and unsigned overflow merely
    // wraps.
    std::size_t operator()(const aurivox::DERSpeakerSegment& segment) const noexcept {
        std::size_t h = std::hash<std::string>()(segment.speaker);
        h = h * 31 + std::hash<double>()(segment.start);
        return h * 31 + std::hash<double>()(segment.end);
    }
};
