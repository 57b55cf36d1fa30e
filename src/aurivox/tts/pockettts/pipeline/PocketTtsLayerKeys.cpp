/*
 * Works out which output names of a transformer model carry each layer's cache and position. One
 * route reads the model's description, assigns roles by output shape alone, and uses the numbers
 * in the names only to put the layers in order. The other route looks at no model and builds fixed
 * names from a layer count. Either way the result is lists ordered by layer, plus two single names
 * that only the flow-LM step has.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"

#include <charconv>
#include <limits>

#include "aurivox/shared/StringUtils.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/detail/NumberedNameOrder.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Text;

// The leading 2 holds the key half and the value half, so only the combined layout matches. The
// split caches have no such axis, and their names come from aneKeys instead.
const std::vector<std::int64_t>& cacheShape() {
    static const std::vector<std::int64_t> shape{2, 1, PocketTtsConstants::kvCacheMaxLen, 16, 64};
    return shape;
}
const std::vector<std::int64_t>& positionShape() {
    static const std::vector<std::int64_t> shape{1};
    return shape;
}
const std::vector<std::int64_t>& transformerShape() {
    static const std::vector<std::int64_t> shape{1, 1, PocketTtsConstants::transformerDim};
    return shape;
}
// Also a single element, but shapes are compared with their rank, so [1, 1, 1] is never taken for
// a [1] position.
const std::vector<std::int64_t>& eosShape() {
    static const std::vector<std::int64_t> shape{1, 1, 1};
    return shape;
}


// Counts from 0: "new_position" with 2 layers gives "new_position0" and "new_position1". A zero or
// negative count gives an empty list.
std::vector<std::string> indexedNames(std::string_view prefix, std::int64_t layers) {
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < layers; ++i) {
        std::string name(prefix);
        name += std::to_string(i);
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

PocketTtsLayerKeys PocketTtsLayerKeys::discover(const platform::coreml::MLModel& model, ModelKind kind,
                                                std::int64_t expectedLayers, const std::string& modelName) {
    std::vector<std::string> caches;
    std::vector<std::string> positions;
    std::optional<std::string> transformer;
    std::optional<std::string> eos;
    for (const auto& [name, output] : model.modelDescription().outputDescriptionsByName) {
        if (!output.multiArrayConstraint) continue;
        const auto& shape = output.multiArrayConstraint->shape;
        if (shape == cacheShape()) {
            caches.push_back(name);
        } else if (shape == positionShape()) {
            positions.push_back(name);
        } else if (shape == transformerShape()) {
            // A later output of the same shape replaces an earlier one, here and for the
            // end-of-speech output.
            transformer = name;
        } else if (shape == eosShape()) {
            eos = name;
        }
    }
    // The description's order need not be layer order: sorted as text, layer 10 would come before
    // layer 2. Cache names carry their number in the middle, position names at the end, hence the
    // two number readers.
    detail::sortByNumberThenName(caches, [](const std::string& name) { return cacheLayerIndex(name); });
    detail::sortByNumberThenName(positions, [](const std::string& name) { return trailingNumber(name); });

    const auto cacheCount = static_cast<std::int64_t>(caches.size());
    const auto positionCount = static_cast<std::int64_t>(positions.size());
    // The cache count is checked first, so a position mismatch is reported only once the cache
    // count is known to equal expectedLayers.
    if (cacheCount != expectedLayers) throw DiscoveryError::shapeMismatch(modelName, expectedLayers, cacheCount);
    if (positionCount != expectedLayers) throw DiscoveryError::positionMismatch(modelName, cacheCount, positionCount);

    PocketTtsLayerKeys keys;
    keys.cacheKeys = std::move(caches);
    keys.positionKeys = std::move(positions);
    // For the conditioning model both fields stay empty, even if an output happened to have a
    // matching shape.
    if (kind == ModelKind::flowlm) {
        if (!transformer || !eos)
            throw DiscoveryError::missingFlowLMOutputs(modelName, transformer.has_value(), eos.has_value());
        keys.transformerOut = std::move(transformer);
        keys.eosLogit = std::move(eos);
    }
    return keys;
}

// The names are not checked against a model here. A filled vCacheKeys marks the split layout;
// discover leaves it empty.
PocketTtsLayerKeys PocketTtsLayerKeys::aneKeys(std::int64_t layers, ModelKind kind) {
    PocketTtsLayerKeys keys;
    keys.cacheKeys = indexedNames("new_k_cache", layers);
    keys.vCacheKeys = indexedNames("new_v_cache", layers);
    keys.positionKeys = indexedNames("new_position", layers);
    if (kind == ModelKind::flowlm) {
        keys.transformerOut = "transformer_out";
        keys.eosLogit = "is_eos";
    }
    return keys;
}

std::optional<std::int64_t> PocketTtsLayerKeys::trailingNumber(std::string_view name) {
    const std::u32string scalars = Text::scalars(name);
    std::size_t start = scalars.size();
    while (start > 0 && Text::isNumber(scalars[start - 1])) --start;
    if (start == scalars.size()) return std::nullopt;
    std::string digits;
    // The run may hold numerals of other scripts. One such character spoils the whole run: an
    // Arabic-Indic digit followed by 3 gives none, not 3.
    for (std::size_t i = start; i < scalars.size(); ++i) {
        if (scalars[i] < U'0' || scalars[i] > U'9') return std::nullopt;
        digits += static_cast<char>(scalars[i]);
    }
    return StringUtils::decimalInteger(digits);
}

// Traced: "new_cache_5_x" leaves "5_x", so n is 5 and the layer is (5 - 1) / 2 = 2. The numbers 1,
// 3, 5 give layers 0, 1, 2.
std::optional<std::int64_t> PocketTtsLayerKeys::cacheLayerIndex(std::string_view name) {
    constexpr std::string_view prefix = "new_cache_";
    if (!name.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = name.substr(prefix.size());
    const auto underscore = rest.find('_');
    // The closing underscore is required, so "new_cache_5" gives none.
    if (underscore == std::string_view::npos) return std::nullopt;
    const auto n = StringUtils::decimalInteger(rest.substr(0, underscore));
    if (!n) return std::nullopt;
    // (n - 1) / 2 without overflow: for the smallest value the quotient is its half.
    if (*n == std::numeric_limits<std::int64_t>::min()) return *n / 2;
    return (*n - 1) / 2;
}

}  // namespace aurivox
