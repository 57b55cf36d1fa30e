#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace aurivox {

// Stage timings and resource figures of one recognition.
struct ASRPerformanceMetrics {
    ASRPerformanceMetrics() = default;
    ASRPerformanceMetrics(double preprocessorTime, double encoderTime, double decoderTime,
                          double totalProcessingTime, float rtfx, float peakMemoryMB,
                          std::optional<float> gpuUtilization = std::nullopt)
        : preprocessorTime(preprocessorTime),
          encoderTime(encoderTime),
          decoderTime(decoderTime),
          totalProcessingTime(totalProcessingTime),
          rtfx(rtfx),
          peakMemoryMB(peakMemoryMB),
          gpuUtilization(gpuUtilization) {}

    double preprocessorTime = 0;     // seconds
    double encoderTime = 0;          // seconds
    double decoderTime = 0;          // seconds
    double totalProcessingTime = 0;  // seconds
    float rtfx = 0;                  // times real time
    float peakMemoryMB = 0;          // megabytes
    std::optional<float> gpuUtilization;  // percent

    // Eight lines joined by line feeds, none at the end: "Performance Metrics:", then the
    // times ("- Preprocessor: 0.123s", ...), RTFx, peak memory and GPU use ("N/A" without).
    std::string summary() const;

    // Keyed record with the member names as keys; all required but gpuUtilization, which is
    // left out when absent and read as absent when missing or null.
    platform::foundation::Json toJson() const;
    static ASRPerformanceMetrics fromJson(const platform::foundation::Json& json);

    bool operator==(const ASRPerformanceMetrics&) const = default;
};

}  // namespace aurivox
