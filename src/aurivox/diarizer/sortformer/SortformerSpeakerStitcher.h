#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace aurivox {

// Matches the speaker slots of one offline Sortformer window to the slots of the global track
// over the frames where the two overlap.
namespace SortformerSpeakerStitcher {

// For frame-major arrays of `frames` × `numSpeakers` values over the same frames: the global
// slot of each window slot, from the permutation with the highest sum of products (every
// permutation is tried; the identity, tried first, wins ties). The identity when there is
// nothing to compare.
std::vector<std::int64_t> alignment(std::span<const float> global, std::span<const float> window,
                                    std::int64_t frames, std::int64_t numSpeakers);

}  // namespace SortformerSpeakerStitcher

}  // namespace aurivox
