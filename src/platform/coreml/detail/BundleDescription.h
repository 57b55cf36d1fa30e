#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/coreml/MLModelDescription.h"

namespace platform::coreml::detail {

// The interface of a compiled bundle, read from its metadata.json:
//
//   {
//     "author": "...", "description": "...", "version": "...", "license": "...",
//     "creatorDefined": {"key": "value", ...},
//     "inputs":  [{"name": "audio", "dataType": "float32", "shape": [1, 1, 160000],
//                  "optional": false,
//                  "shapeConstraint": {"enumerated": [[1, 1, 160000], [1, 1, 80000]]}
//                                  or {"ranges": [[1, 1], [1, 1], [16000, null]]}}],
//     "outputs": [{"name": "segments", "dataType": "float32", "shape": [1, 589, 7]}],
//     "states":  [{"name": "cache", "dataType": "float16", "shape": [1, 4],
//                  "input": "cache_in", "output": "cache_out"}]
//   }
//
// Every member is optional except each feature's "name" and each state's "shape" and "output";
// "dataType" defaults to "float32" ("float16", "float32", "float64" or "double", "int32"); a
// range's upper bound may be null or -1 for no bound. A state's "input" (default: its name) is
// the network input fed from the state buffer, its "output" the network output that replaces
// the buffer after each prediction. Without metadata.json the description is empty.
struct BundleDescription {
    struct StateBinding {
        std::string name;
        std::string networkInput;
        std::string networkOutput;
    };

    MLModelDescription description;
    std::vector<StateBinding> states;

    // Throws MLModelError (io) when metadata.json exists but is not a description as above.
    static BundleDescription read(const std::filesystem::path& bundle);
};

}  // namespace platform::coreml::detail
