#pragma once

namespace aurivox {

// The speech package's synthesis engines: a label for callers that choose one. Nothing in the
// package switches on it.
enum class TtsBackend {
    pocketTts,
    zeziduDod,
    styletts2,
    supertonic3,
    tarntts,
    neuTts,
    plivet,
    chatterbox,
    chatterboxWisp,
};

}  // namespace aurivox
