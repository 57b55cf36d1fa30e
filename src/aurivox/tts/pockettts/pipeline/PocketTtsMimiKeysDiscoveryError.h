#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace aurivox {

// A Mimi decoder whose outputs cannot carry its streaming state or its audio (reached as
// PocketTtsMimiKeys::DiscoveryError). what() is the description:
// - unmatchedStateInput: "PocketTTS Mimi decoder: no output of shape <shape> for state input
//   '<name>'", the shape as its extents in square brackets separated by ", " ("[1, 1, 1920]")
// - missingAudioOutput: "PocketTTS Mimi decoder is missing a [1, 1, 1920] audio output"
class PocketTtsMimiKeysDiscoveryError : public std::runtime_error {
public:
    enum class Case { unmatchedStateInput, missingAudioOutput };

    static PocketTtsMimiKeysDiscoveryError unmatchedStateInput(std::string name, std::vector<std::int64_t> shape);
    static PocketTtsMimiKeysDiscoveryError missingAudioOutput();

    Case errorCase() const { return case_; }
    // The state input left without an output, and its shape (unmatchedStateInput only).
    const std::string& name() const { return name_; }
    const std::vector<std::int64_t>& shape() const { return shape_; }
    std::string errorDescription() const { return what(); }

private:
    PocketTtsMimiKeysDiscoveryError(Case errorCase, std::string name, std::vector<std::int64_t> shape,
                                    const std::string& description);

    Case case_;
    std::string name_;
    std::vector<std::int64_t> shape_;
};

}  // namespace aurivox
