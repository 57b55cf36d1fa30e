/*
 * Builds a symbol-to-id map from a JSON vocabulary and turns phoneme strings into token id
 * sequences with it. load() filters the file's members through tokenId() and hands the map to the
 * new object; encode() then only reads that map and frames the ids it finds with a start and an
 * end id. phonemeLength() splits text the same way encode() does, so both agree on a string's
 * length.
 */
#include "aurivox/tts/zezidudod/assets/ZeziduDodVocab.h"

#include <cmath>
#include <limits>
#include <optional>

#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Json;
using platform::foundation::Text;

namespace {

// The id of a member's value: an integral JSON number within 32 bits, else none.
std::optional<std::int32_t> tokenId(const Json& value) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    // Must come before the signed test: is_number_integer() is also true for unsigned values, and
    // reading one above the int64 range as signed would wrap it before the range check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(highest)) return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < lowest || number > highest) return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // A float counts when it has no fraction: 16.0 gives 16, 16.5 gives none. The range test
        // below has to precede the cast, since converting an out-of-range double to an integer is
        // undefined behaviour.
        if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
        if (number < lowest || number > highest) return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    return std::nullopt;
}

}  // namespace

ZeziduDodVocab ZeziduDodVocab::load(const std::filesystem::path& location) {
    if (!std::filesystem::exists(location)) throw ZeziduDodError::vocabMissing(location);
    const std::string contents = platform::foundation::FileIO::read(location);
    const Json document = platform::foundation::JsonText::parse(contents);
    if (!document.is_object()) throw ZeziduDodError::vocabParseFailed(location, "expected top-level JSON object");

    Map map;
    map.reserve(document.size());
    for (const auto& [key, value] : document.items()) {
        if (Text::characterCount(key) != 1) continue;
        if (const auto id = tokenId(value)) map.emplace(key, *id);
    }
    return ZeziduDodVocab(std::move(map));
}

std::vector<std::int32_t> ZeziduDodVocab::encode(std::string_view phonemes) const {
    const std::u32string scalars = Text::scalars(phonemes);
    // Checked before any lookup, so unknown symbols count towards the limit too. A string that
    // passes yields at most its scalar count plus two ids.
    if (scalars.size() > static_cast<std::size_t>(ZeziduDodConstants::maxPhonemeLength)) {
        throw ZeziduDodError::phonemeSequenceTooLong(static_cast<long long>(scalars.size()));
    }
    std::vector<std::int32_t> ids;
    ids.reserve(scalars.size() + 2);
    ids.push_back(ZeziduDodConstants::bosTokenId);
    std::string symbol;
    for (const char32_t scalar : scalars) {
        symbol.clear();
        Text::appendScalar(symbol, scalar);
        // An unknown symbol leaves no placeholder, so the ids can be fewer than the scalars; a
        // string of unknown symbols, like an empty one, encodes to just the two framing ids.
        if (const auto found = map_.find(symbol); found != map_.end()) ids.push_back(found->second);
    }
    ids.push_back(ZeziduDodConstants::eosTokenId);
    return ids;
}

std::size_t ZeziduDodVocab::phonemeLength(std::string_view phonemes) { return Text::scalars(phonemes).size(); }

}  // namespace aurivox
