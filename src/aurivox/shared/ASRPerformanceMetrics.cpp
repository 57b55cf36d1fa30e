/*
 * Renders one set of recognition timings as readable text and as a JSON record, and rebuilds it
 * from such a record. Writer and reader share the same keys, so a change to one has to be made in
 * the other. Each number passes detail::finiteNumber on its way into JSON, while the text form
 * prints whatever value is there.
 */
#include "aurivox/shared/ASRPerformanceMetrics.h"

#include <cstdio>

#include "aurivox/shared/detail/RecordCoding.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

using platform::foundation::Json;
using platform::foundation::JsonRead;

namespace {

// The format must hold exactly one floating-point conversion. The buffer bounds the result at 63
// characters, so an enormous value loses its tail instead of overrunning.
std::string fixed(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::string ASRPerformanceMetrics::summary() const {
    std::string text = "Performance Metrics:";
    text += "\n- Preprocessor: " + fixed("%.3f", preprocessorTime) + "s";
    text += "\n- Encoder: " + fixed("%.3f", encoderTime) + "s";
    text += "\n- Decoder: " + fixed("%.3f", decoderTime) + "s";
    text += "\n- Total: " + fixed("%.3f", totalProcessingTime) + "s";
    text += "\n- RTFx: " + fixed("%.1f", rtfx) + "x real-time";
    text += "\n- Peak Memory: " + fixed("%.1f", peakMemoryMB) + " MB";
    // Presence decides here, not the value: a stored 0 prints "0.0%".
    text += "\n- GPU Utilization: " + (gpuUtilization ? fixed("%.1f%%", *gpuUtilization) : std::string("N/A"));
    return text;
}

Json ASRPerformanceMetrics::toJson() const {
    Json json{{"preprocessorTime", detail::finiteNumber(preprocessorTime, "preprocessorTime")},
              {"encoderTime", detail::finiteNumber(encoderTime, "encoderTime")},
              {"decoderTime", detail::finiteNumber(decoderTime, "decoderTime")},
              {"totalProcessingTime", detail::finiteNumber(totalProcessingTime, "totalProcessingTime")},
              {"rtfx", detail::finiteNumber(rtfx, "rtfx")},
              {"peakMemoryMB", detail::finiteNumber(peakMemoryMB, "peakMemoryMB")}};
    if (gpuUtilization) json["gpuUtilization"] = detail::finiteNumber(*gpuUtilization, "gpuUtilization");
    return json;
}

ASRPerformanceMetrics ASRPerformanceMetrics::fromJson(const Json& json) {
    JsonRead::requireObject(json, "ASRPerformanceMetrics");
    // Braces evaluate their arguments left to right even for a constructor call, so members are
    // read in the order written.
    return ASRPerformanceMetrics{JsonRead::required<double>(json, "preprocessorTime"),
                                 JsonRead::required<double>(json, "encoderTime"),
                                 JsonRead::required<double>(json, "decoderTime"),
                                 JsonRead::required<double>(json, "totalProcessingTime"),
                                 JsonRead::required<float>(json, "rtfx"),
                                 JsonRead::required<float>(json, "peakMemoryMB"),
                                 JsonRead::optional<float>(json, "gpuUtilization")};
}

}  // namespace aurivox
