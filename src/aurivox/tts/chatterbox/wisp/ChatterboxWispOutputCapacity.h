#pragma once

namespace aurivox {

// How much audio one pass of the smaller Chatterbox engine can produce; the extended
// capacity uses the longer flow and vocoder models.
enum class ChatterboxWispOutputCapacity {
    standard,
    extended,
};

}  // namespace aurivox
