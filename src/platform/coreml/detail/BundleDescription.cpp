#include "platform/coreml/detail/BundleDescription.h"

#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace platform::coreml::detail {

using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonRead;

namespace {

std::vector<std::int64_t> readShape(const Json& value, const std::string& what) {
    if (!value.is_array()) throw JsonError(what + " is not a list of extents");
    std::vector<std::int64_t> shape;
    for (const auto& extent : value) {
        auto number = JsonRead::as<std::int64_t>(extent);
        if (!number || *number < 0) throw JsonError(what + " holds something other than an extent");
        shape.push_back(*number);
    }
    return shape;
}

MLMultiArrayDataType readDataType(const Json& object, const std::string& what) {
    auto name = JsonRead::optional<std::string>(object, "dataType");
    if (!name) return MLMultiArrayDataType::float32;
    auto type = dataTypeNamed(*name);
    if (!type) throw JsonError(what + " has the unknown data type \"" + *name + "\"");
    return *type;
}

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
            auto lower = JsonRead::as<std::int64_t>(range[0]);
            if (!lower || *lower < 0) throw JsonError(what + " has a range without a lower bound");
            size.lowerBound = *lower;
            if (!range[1].is_null()) {
                auto upper = JsonRead::as<std::int64_t>(range[1]);
                if (!upper || (*upper < size.lowerBound && *upper != -1))
                    throw JsonError(what + " has a range whose upper bound is below its lower bound");
                if (*upper != -1) size.upperBound = *upper;
            }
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
    if (auto type = JsonRead::optional<std::string>(feature, "type"); type && *type != "multiArray")
        throw JsonError(what + " is of the unsupported type \"" + *type + "\"");
    description.isOptional = JsonRead::optional<bool>(feature, "optional").value_or(false);
    MLMultiArrayConstraint constraint;
    if (const Json* shape = JsonRead::find(feature, "shape"); shape && !shape->is_null())
        constraint.shape = readShape(*shape, what + " shape");
    constraint.dataType = readDataType(feature, what);
    constraint.shapeConstraint = readShapeConstraint(feature, what);
    if (constraint.shape.empty() && !constraint.shapeConstraint.enumeratedShapes.empty())
        constraint.shape = constraint.shapeConstraint.enumeratedShapes.front();
    description.multiArrayConstraint = std::move(constraint);
    return description;
}

void readFeatures(const Json& root, const char* list, std::map<std::string, MLFeatureDescription>& into) {
    const Json* features = JsonRead::find(root, list);
    if (!features || features->is_null()) return;
    if (!features->is_array()) throw JsonError(std::string("\"") + list + "\" is not a list");
    for (const auto& feature : *features) {
        auto description = readFeature(feature, list);
        const std::string name = description.name;
        if (!into.emplace(name, std::move(description)).second)
            throw JsonError(std::string("\"") + list + "\" declares \"" + name + "\" twice");
    }
}

}  // namespace

BundleDescription BundleDescription::read(const std::filesystem::path& bundle) {
    const auto path = bundle / "metadata.json";
    BundleDescription result;
    try {
        auto text = platform::foundation::FileIO::readIfExists(path);
        if (!text) return result;
        const Json root = platform::foundation::JsonText::parse(*text);
        JsonRead::requireObject(root, "The description");

        auto& metadata = result.description.metadata;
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

        readFeatures(root, "inputs", result.description.inputDescriptionsByName);
        readFeatures(root, "outputs", result.description.outputDescriptionsByName);

        if (const Json* states = JsonRead::find(root, "states"); states && !states->is_null()) {
            if (!states->is_array()) throw JsonError("\"states\" is not a list");
            for (const auto& state : *states) {
                JsonRead::requireObject(state, "An entry of \"states\"");
                MLFeatureDescription description;
                description.name = JsonRead::required<std::string>(state, "name");
                description.type = MLFeatureType::state;
                const std::string what = "State \"" + description.name + "\"";
                MLStateConstraint constraint;
                constraint.bufferShape = readShape(JsonRead::required<Json>(state, "shape"), what + " shape");
                if (constraint.bufferShape.empty()) throw JsonError(what + " has an empty shape");
                constraint.dataType = readDataType(state, what);
                description.stateConstraint = constraint;
                StateBinding binding{description.name,
                                     JsonRead::optional<std::string>(state, "input").value_or(description.name),
                                     JsonRead::required<std::string>(state, "output")};
                if (!result.description.stateDescriptionsByName.emplace(description.name, description).second)
                    throw JsonError("\"states\" declares \"" + description.name + "\" twice");
                result.states.push_back(std::move(binding));
            }
        }
    } catch (const JsonError& error) {
        throw MLModelError(MLModelError::Code::io,
                           "The model description " + path.string() + " is invalid: " + error.what());
    } catch (const platform::foundation::FileError& error) {
        throw MLModelError(MLModelError::Code::io, "The model description could not be read: " + std::string(error.what()));
    }
    return result;
}

}  // namespace platform::coreml::detail
