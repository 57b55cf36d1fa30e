#pragma once

namespace aurivox {

// Thresholds for deciding whether a segment joins, and may update, a speaker.
struct AssignmentConfig {
    float maxDistanceForAssignment = 0;  // a segment may join a speaker only below this cosine distance
    float maxDistanceForUpdate = 0;      // at or below this distance a joined segment may also update it
    float minSpeakerDuration = 0;        // seconds of speech needed to create or update a speaker
    float minSegmentDuration = 0;        // seconds a segment needs to be assigned at ordinary confidence

    static const AssignmentConfig& macOS();    // 0.65, 0.45, 4.0, 1.0
    static const AssignmentConfig& iOS();      // 0.55, 0.45, 4.0, 1.0
    static const AssignmentConfig& current();  // the macOS preset

    bool operator==(const AssignmentConfig&) const = default;
};

}  // namespace aurivox
