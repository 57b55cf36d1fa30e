/*
 * Turns a bundle's metadata.json into the functions it offers, each with its network file and
 * interface, plus the bindings of its states. Metadata and states are read first and copied into
 * every function's description; inputs and outputs come from the root or from each function entry.
 * The helpers report bad content as JsonError, and read() turns that into one MLModelError that
 * names the file. The finished description is then asked for a function by name, or for the
 * default one.
 */
#include "platform/coreml/detail/BundleDescription.h"

#include "platform/coreml/MLModelError.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace platform::coreml::detail {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

namespace {

// One extent (or stride, or range bound) from `smallest` to the largest extent.
std::int64_t readExtent(const Json& value, const std::string& what, std::int64_t smallest = 0) {
    const auto number = JsonRead::as<std::int64_t>(value);
    // A value that does not read as a 64-bit integer is refused like one out of range, and the
    // message quotes it as written.
    if (!number || *number < smallest || *number > BundleDescription::largestExtent)
        throw JsonError(what + " holds " + value.dump() + ", not an extent from " + std::to_string(smallest) + " to " +
                        std::to_string(BundleDescription::largestExtent));
    return *number;
}

// The element count of a shape whose extents were read, refused beyond the most elements (the
// product is checked before it is taken).
std::int64_t elementCount(const std::vector<std::int64_t>& shape, const std::string& what) {
    std::int64_t count = 1;
    for (const auto extent : shape) {
        // Dividing the limit avoids an overflowing product: with a limit of 100, a count of 20 and
        // an extent of 6, 100 / 6 is 16, and 20 > 16 refuses what would be 120. The zero test
        // prevents a division by zero. The extents must not be negative, which readExtent ensures.
        if (extent != 0 && count > BundleDescription::mostElements / extent)
            throw JsonError(what + " holds more than " + std::to_string(BundleDescription::mostElements) + " values");
        count *= extent;
    }
    return count;
}

// Puts no limit on the product of the entries, so strides can be read with it; shapes go through
// readShape, which adds that limit. An empty list gives an empty vector.
std::vector<std::int64_t> readExtents(const Json& value, const std::string& what, std::int64_t smallest = 0) {
    if (!value.is_array()) throw JsonError(what + " is not a list of extents");
    std::vector<std::int64_t> extents;
    for (const auto& extent : value) extents.push_back(readExtent(extent, what, smallest));
    return extents;
}

// A shape: its extents, holding no more than the most elements.
std::vector<std::int64_t> readShape(const Json& value, const std::string& what, std::int64_t smallest = 0) {
    std::vector<std::int64_t> shape = readExtents(value, what, smallest);
    // Called only for its check; the count is dropped.
    elementCount(shape, what);
    return shape;
}

// A missing type means float32, but a name that is present and unknown is an error, so a
// misspelling does not quietly become the default.
MLMultiArrayDataType readDataType(const Json& object, const std::string& what) {
    auto name = JsonRead::optional<std::string>(object, "dataType");
    if (!name) return MLMultiArrayDataType::float32;
    auto type = dataTypeNamed(*name);
    if (!type) throw JsonError(what + " has the unknown data type \"" + *name + "\"");
    return *type;
}

// Without a constraint the result stays unspecified, which accepts just the default shape, or any
// shape when there is none. "enumerated" is looked up first, so "ranges" is ignored when both are
// present.
MLMultiArrayShapeConstraint readShapeConstraint(const Json& feature, const std::string& what) {
    MLMultiArrayShapeConstraint constraint;
    const Json* member = JsonRead::find(feature, "shapeConstraint");
    if (!member || member->is_null()) return constraint;
    JsonRead::requireObject(*member, what + " shapeConstraint");
    if (const Json* shapes = JsonRead::find(*member, "enumerated")) {
        if (!shapes->is_array()) throw JsonError(what + " enumerated shapes are not a list");
        constraint.type = MLMultiArrayShapeConstraint::Type::enumerated;
        for (const auto& shape : *shapes) constraint.enumeratedShapes.push_back(readShape(shape, what + " enumerated shape"));
    } else if (const Json* ranges = JsonRead::find(*member, "ranges")) {
        if (!ranges->is_array()) throw JsonError(what + " ranges are not a list");
        constraint.type = MLMultiArrayShapeConstraint::Type::range;
        for (const auto& range : *ranges) {
            if (!range.is_array() || range.size() != 2) throw JsonError(what + " has a range that is not [lower, upper]");
            MLMultiArrayShapeConstraint::SizeRange size;
            if (range[0].is_null()) throw JsonError(what + " has a range without a lower bound");
            size.lowerBound = readExtent(range[0], what + " range");
            // A null or -1 upper bound means unbounded and has to be caught before readExtent,
            // which refuses both. [1, 512] becomes 1 to 512, and [1, -1] becomes 1 and up.
            if (!range[1].is_null() && JsonRead::as<std::int64_t>(range[1]) != -1) {
                const std::int64_t upper = readExtent(range[1], what + " range");
                if (upper < size.lowerBound)
                    throw JsonError(what + " has a range whose upper bound is below its lower bound");
                size.upperBound = upper;
            }
            // Kept in file order, because allows() matches ranges to dimensions by position.
            constraint.sizeRangeForDimension.push_back(size);
        }
    } else {
        throw JsonError(what + " shapeConstraint is neither \"enumerated\" nor \"ranges\"");
    }
    return constraint;
}

MLFeatureDescription readFeature(const Json& feature, const std::string& list) {
    JsonRead::requireObject(feature, "An entry of \"" + list + "\"");
    MLFeatureDescription description;
    description.name = JsonRead::required<std::string>(feature, "name");
    const std::string what = "Feature \"" + description.name + "\"";
    // The type may be left out; when given, it must be "multiArray".
    if (auto type = JsonRead::optional<std::string>(feature, "type"); type && *type != "multiArray")
        throw JsonError(what + " is of the unsupported type \"" + *type + "\"");
    description.isOptional = JsonRead::optional<bool>(feature, "optional").value_or(false);
    MLMultiArrayConstraint constraint;
    if (const Json* shape = JsonRead::find(feature, "shape"); shape && !shape->is_null())
        constraint.shape = readShape(*shape, what + " shape");
    constraint.dataType = readDataType(feature, what);
    constraint.shapeConstraint = readShapeConstraint(feature, what);
    // A feature that lists shapes but gives no default takes the first one listed: [[1, 128], [1,
    // 256]] makes [1, 128] the default. This must come after the constraint is read.
    if (constraint.shape.empty() && !constraint.shapeConstraint.enumeratedShapes.empty())
        constraint.shape = constraint.shapeConstraint.enumeratedShapes.front();
    description.multiArrayConstraint = std::move(constraint);
    return description;
}

// A missing or null list adds nothing, so a function may declare no inputs or outputs.
void readFeatures(const Json& root, const char* list, std::map<std::string, MLFeatureDescription>& into) {
    const Json* features = JsonRead::find(root, list);
    if (!features || features->is_null()) return;
    if (!features->is_array()) throw JsonError(std::string("\"") + list + "\" is not a list");
    for (const auto& feature : *features) {
        auto description = readFeature(feature, list);
        // Copied first, since the description is moved into the map while its name is still needed
        // as the key and for the message.
        const std::string name = description.name;
        if (!into.emplace(name, std::move(description)).second)
            throw JsonError(std::string("\"") + list + "\" declares \"" + name + "\" twice");
    }
}

// The network a bundle runs when its description names no other.
constexpr const char* kNetworkFile = "model.onnx";

// Fills two results from one list: the descriptions by name, which become part of the model's
// interface, and the bindings in file order, which tie each state to the network's input and
// output names.
void readStates(const Json& root, std::map<std::string, MLFeatureDescription>& into,
                std::vector<BundleDescription::StateBinding>& bindings) {
    const Json* states = JsonRead::find(root, "states");
    if (!states || states->is_null()) return;
    if (!states->is_array()) throw JsonError("\"states\" is not a list");
    for (const auto& state : *states) {
        JsonRead::requireObject(state, "An entry of \"states\"");
        MLFeatureDescription description;
        description.name = JsonRead::required<std::string>(state, "name");
        description.type = MLFeatureType::state;
        const std::string what = "State \"" + description.name + "\"";
        MLStateConstraint constraint;
        // Extents start at 1 here, so a state buffer cannot be without elements; the empty list is
        // refused just below.
        constraint.bufferShape = readShape(JsonRead::required<Json>(state, "shape"), what + " shape", 1);
        if (constraint.bufferShape.empty()) throw JsonError(what + " has an empty shape");
        constraint.dataType = readDataType(state, what);
        description.stateConstraint = constraint;
        // The network input defaults to the state's own name, but the output must be named.
        // Strides and window are filled in below only when declared.
        BundleDescription::StateBinding binding{description.name,
                                                JsonRead::optional<std::string>(state, "input").value_or(description.name),
                                                JsonRead::required<std::string>(state, "output"),
                                                {},
                                                {}};
        if (const Json* strides = JsonRead::find(state, "strides"); strides && !strides->is_null()) {
            binding.strides = readExtents(*strides, what + " strides");
            try {
                MLMultiArray::checkLayout(constraint.bufferShape, binding.strides);
            } catch (const MLModelError& error) {
                // Rethrown as JsonError so that read() adds the file's path and the io code; an
                // MLModelError would pass its handlers unchanged.
                throw JsonError(what + " has strides that do not lay out its shape: " + error.what());
            }
        }
        if (const Json* window = JsonRead::find(state, "window"); window && !window->is_null()) {
            binding.window = readShape(*window, what + " window", 1);
            binding.windowCount = elementCount(binding.window, what + " window");
            // The window is compared by element count, not by dimensions, as it covers the
            // buffer's first values: a [4, 8] buffer holds 32, so a [2, 16] window fits and a [33]
            // window does not.
            if (binding.window.empty() || binding.windowCount > elementCount(constraint.bufferShape, what + " shape"))
                throw JsonError(what + " has a window that is empty or larger than its buffer");
        }
        // Inserted as a copy, because the name is still needed for the message. The binding is
        // added only once the name has proved unique.
        if (!into.emplace(description.name, description).second)
            throw JsonError("\"states\" declares \"" + description.name + "\" twice");
        bindings.push_back(std::move(binding));
    }
}

}  // namespace

// Whichever path it takes, a description that is returned holds at least one function, which
// function() relies on for its default.
BundleDescription BundleDescription::read(const std::filesystem::path& bundle) {
    const auto path = bundle / "metadata.json";
    BundleDescription result;
    try {
        auto text = platform::foundation::FileIO::readIfExists(path);
        if (!text) {
            // A bundle without metadata.json is still accepted: it gets one function with an empty
            // interface and no states.
            result.functions.push_back({plainFunctionName, kNetworkFile, {}});
            return result;
        }
        const Json root = platform::foundation::JsonText::parse(*text);
        JsonRead::requireObject(root, "The description");

        // The part common to all functions. It must be complete, states included, before the first
        // function copies it.
        MLModelDescription shared;
        auto& metadata = shared.metadata;
        metadata.author = JsonRead::optional<std::string>(root, "author").value_or("");
        metadata.description = JsonRead::optional<std::string>(root, "description").value_or("");
        metadata.versionString = JsonRead::optional<std::string>(root, "version").value_or("");
        metadata.license = JsonRead::optional<std::string>(root, "license").value_or("");
        if (const Json* creator = JsonRead::find(root, "creatorDefined"); creator && !creator->is_null()) {
            JsonRead::requireObject(*creator, "\"creatorDefined\"");
            for (const auto& [key, value] : creator->items()) {
                if (!value.is_string()) throw JsonError("Creator-defined entry \"" + key + "\" is not text");
                metadata.creatorDefined[key] = value.get<std::string>();
            }
        }
        readStates(root, shared.stateDescriptionsByName, result.states);

        const Json* functions = JsonRead::find(root, "functions");
        if (!functions || functions->is_null()) {
            // A bundle without a function list becomes a single function that takes its inputs and
            // outputs from the root. This path returns early, so "defaultFunction" is not looked
            // at.
            Function only{plainFunctionName, kNetworkFile, shared};
            readFeatures(root, "inputs", only.description.inputDescriptionsByName);
            readFeatures(root, "outputs", only.description.outputDescriptionsByName);
            result.functions.push_back(std::move(only));
            return result;
        }
        if (!functions->is_array() || functions->empty()) throw JsonError("\"functions\" is not a list of functions");
        // Refused rather than ignored, since root-level lists would not belong to any one
        // function.
        if (JsonRead::find(root, "inputs") || JsonRead::find(root, "outputs"))
            throw JsonError("a bundle with \"functions\" declares its inputs and outputs per function");
        for (const auto& entry : *functions) {
            JsonRead::requireObject(entry, "An entry of \"functions\"");
            Function function{JsonRead::required<std::string>(entry, "name"),
                              JsonRead::optional<std::string>(entry, "network").value_or(kNetworkFile), shared};
            const std::filesystem::path network(function.networkFile);
            // The network must be a bare file name: "sub/net.onnx" differs from its filename part
            // "net.onnx" and is refused. "." and ".." equal their own filename part, so they are
            // tested separately.
            if (function.networkFile.empty() || network.filename() != network || network == "." || network == "..")
                throw JsonError("Function \"" + function.name + "\" names a network that is not a file of the bundle");
            // Names must be unique because function() returns the first match, which would leave a
            // second one unreachable.
            for (const auto& known : result.functions)
                if (known.name == function.name) throw JsonError("\"functions\" declares \"" + function.name + "\" twice");
            readFeatures(entry, "inputs", function.description.inputDescriptionsByName);
            readFeatures(entry, "outputs", function.description.outputDescriptionsByName);
            result.functions.push_back(std::move(function));
        }
        // Resolved after the loop, as it may name any entry of the list. It is kept as an index:
        // with functions "a" and "b", "b" is stored as 1.
        if (auto name = JsonRead::optional<std::string>(root, "defaultFunction")) {
            std::size_t index = 0;
            while (index < result.functions.size() && result.functions[index].name != *name) ++index;
            if (index == result.functions.size()) throw JsonError("\"defaultFunction\" names no function: \"" + *name + "\"");
            result.defaultFunction = index;
        }
    } catch (const JsonError& error) {
        // Adds the path that the helpers do not know; callers get the io code for bad content as
        // well as for a failed read.
        throw MLModelError(MLModelError::Code::io,
                           "The model description " + path.string() + " is invalid: " + error.what());
    } catch (const platform::foundation::FileError& error) {
        throw MLModelError(MLModelError::Code::io, "The model description could not be read: " + std::string(error.what()));
    }
    return result;
}

// The returned reference points into this description's list, so it must not outlive the
// description. The bundle path is used only in the error message.
const BundleDescription::Function& BundleDescription::function(const std::filesystem::path& bundle,
                                                               const std::optional<std::string>& name) const {
    if (!name) return functions.at(defaultFunction);
    for (const auto& candidate : functions)
        if (candidate.name == *name) return candidate;
    // No match: the names that do exist are gathered so the message can show the choices.
    std::string known;
    for (const auto& candidate : functions) {
        if (!known.empty()) known += ", ";
        known += candidate.name;
    }
    throw MLModelError(MLModelError::Code::io, "The model at " + bundle.string() + " has no function named \"" + *name +
                                                   "\" (its functions: " + known + ")");
}

}  // namespace platform::coreml::detail
