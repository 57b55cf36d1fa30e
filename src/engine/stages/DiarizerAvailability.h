#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mirelo {

// Whether speaker separation can run, and in words why not, for the log and the popover. The
// chunked diarizer needs two compiled bundles in the speech package's cache; the model hub
// publishes them as Core ML bundles, which this program cannot run, so on Linux they are put
// there by hand, each a folder holding "model.onnx" and "metadata.json". Pure file checks;
// any thread.
class DiarizerAvailability {
public:
    // The cache folder of the chunked diarizer: <Aurivox models>/speaker-diarization.
    static std::filesystem::path folder();

    // The required bundles (by folder name, in name order) whose model.onnx is not in `folder`.
    static std::vector<std::string> missingBundles(const std::filesystem::path& folder = DiarizerAvailability::folder());

    // Why speaker separation is off, when a bundle is missing; none when all are there:
    // "Speaker separation is off: <bundle>[ and <bundle>] missing from <folder> (each needs
    // model.onnx and metadata.json; the hub's Core ML bundles cannot run here)".
    static std::optional<std::string> status(const std::filesystem::path& folder = DiarizerAvailability::folder());

    // The reason a model load failed with `error`: the missing bundles first when there are
    // any, then the error's own text.
    static std::string explained(const std::string& error,
                                 const std::filesystem::path& folder = DiarizerAvailability::folder());
};

}  // namespace mirelo
