#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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
//                  "input": "cache_in", "output": "cache_out",
//                  "strides": [4, 1], "window": [1, 2]}]
//   }
//
// Every member is optional except each feature's "name" and each state's "shape" and "output";
// "dataType" defaults to "float32" ("float16", "float32", "float64" or "double", "int32"); a
// range's upper bound may be null or -1 for no bound. A state's "input" (default: its name) is
// the network input fed from the state buffer, its "output" the network output that replaces
// the buffer after each prediction. "strides" (default: packed row-major) lays the buffer out as
// a device may, padding included. "window" (default: the whole buffer) is the shape under which
// the network sees only the buffer's first values in logical row-major order: they are read
// before and written back after each prediction, and the rest of the buffer is kept. Without
// metadata.json the description is empty.
//
// A multifunction bundle lists its functions instead of top-level "inputs" and "outputs"; the
// bundle's metadata and "states" belong to every function, so a state serves all of them:
//
//     "defaultFunction": "generate",
//     "functions": [{"name": "prefill", "network": "prefill.onnx", "inputs": [...], "outputs": [...]},
//                   {"name": "generate", "inputs": [...], "outputs": [...]}]
//
// A function's "network" is a file of the bundle (default "model.onnx"); "defaultFunction"
// (default: the first listed) is the function loaded when the configuration names none. A bundle
// without "functions" has the one function "main", whose network is model.onnx.
//
// Every extent, stride and range bound is a whole number from 0 to largestExtent (a state's
// shape and window extents from 1), and no shape holds more than mostElements values: the
// network runtime takes 32-bit extents and counts, and a damaged or hostile description must
// not size a buffer or wrap a product. Anything else is refused, naming the field.
struct BundleDescription {
    struct StateBinding {
        std::string name;
        std::string networkInput;
        std::string networkOutput;
        // The buffer's layout; empty for packed row-major strides.
        std::vector<std::int64_t> strides;
        // The shape of the leading values the network sees; empty for the whole buffer.
        std::vector<std::int64_t> window;
        // How many values the window holds; 0 without a window.
        std::int64_t windowCount = 0;
    };

    struct Function {
        std::string name;
        std::string networkFile;
        MLModelDescription description;
    };

    // At least one; a plain bundle's only function is "main".
    std::vector<Function> functions;
    std::size_t defaultFunction = 0;
    std::vector<StateBinding> states;

    static constexpr const char* plainFunctionName = "main";
    static constexpr std::int64_t largestExtent = 2147483647;  // 2^31 - 1
    static constexpr std::int64_t mostElements = 2147483647;

    // Throws MLModelError (io) when metadata.json exists but is not a description as above.
    static BundleDescription read(const std::filesystem::path& bundle);

    // The named function, or the default one when no name is given. Throws MLModelError (io)
    // naming the bundle and its functions when it has no function of that name.
    const Function& function(const std::filesystem::path& bundle, const std::optional<std::string>& name) const;
};

}  // namespace platform::coreml::detail
