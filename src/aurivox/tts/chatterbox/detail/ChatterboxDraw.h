#pragma once

#include <cstdint>
#include <span>

// The last step of both Chatterbox samplers.
namespace aurivox::detail::ChatterboxDraw {

// Walks the ids in ascending order, skipping those without probability, subtracts each
// probability from r and returns the id at which r reaches 0 or less; when the walk ends first
// (single-precision sums can fall short), the last id with a probability, or 0 if there is none.
std::int64_t walk(std::span<const float> probabilities, float r);

}  // namespace aurivox::detail::ChatterboxDraw
