/*
 * Holds two shared, read-only presets, each built on first use, which differ only in the
 * assignment distance: 0.65 against 0.55.
 */
#include "aurivox/diarizer/clustering/AssignmentConfig.h"

namespace aurivox {

const AssignmentConfig& AssignmentConfig::macOS() {
    static const AssignmentConfig config{0.65f, 0.45f, 4.0f, 1.0f};
    return config;
}

const AssignmentConfig& AssignmentConfig::iOS() {
    static const AssignmentConfig config{0.55f, 0.45f, 4.0f, 1.0f};
    return config;
}

const AssignmentConfig& AssignmentConfig::current() { return macOS(); }

}  // namespace aurivox
