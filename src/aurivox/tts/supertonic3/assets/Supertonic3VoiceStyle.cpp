/*
 * Turns a style file into the flat arrays the models take. load() reads the text, decodes it into
 * nested lists, checks both shapes and only then flattens the values. Each stage has its own
 * error, so a caller can tell an unreadable file from a malformed one or a wrong shape.
 */
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyle.h"

#include <exception>
#include <numeric>

#include "aurivox/tts/supertonic3/Supertonic3Constants.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyleData.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace {

namespace Constants = Supertonic3Constants;

// Compares the whole list, so the number of dimensions and the leading 1 must match too.
void requireDims(const Supertonic3VoiceStyleData::Component& component, const char* name,
                 const std::vector<std::int64_t>& expected) {
    if (component.dims != expected) throw Supertonic3Error::voiceStyleShapeMismatch(name, expected, component.dims);
}

// Walks the last dimension fastest: with dims [1, 50, 256] the value at [0][2][3] lands at index 2
// * 256 + 3 = 515. The product 1 * 50 * 256 reserves 12,800 places.
std::vector<float> flattened(const Supertonic3VoiceStyleData::Component& component) {
    std::vector<float> values;
    // The dims only size the list; a count that differs is the synthesizer's to refuse.
    values.reserve(static_cast<std::size_t>(
        std::accumulate(component.dims.begin(), component.dims.end(), std::int64_t{1}, std::multiplies<>())));
    for (const auto& outer : component.data) {
        for (const auto& middle : outer) {
            for (const double value : middle) values.push_back(static_cast<float>(value));
        }
    }
    return values;
}

}  // namespace

Supertonic3VoiceStyle Supertonic3VoiceStyle::load(const std::filesystem::path& file) {
    std::string text;
    try {
        text = platform::foundation::FileIO::read(file);
    } catch (...) {
        throw Supertonic3Error::voiceStyleLoadFailed(
            file.string(), platform::foundation::localizedDescription(std::current_exception()));
    }
    Supertonic3VoiceStyleData data;
    // Only the decoding is inside this try, so a shape mismatch thrown further down keeps its own
    // error type.
    try {
        data = Supertonic3VoiceStyleData::fromJson(platform::foundation::JsonText::parse(text));
    } catch (...) {
        throw Supertonic3Error::voiceStyleLoadFailed(
            file.string(), "decode: " + platform::foundation::localizedDescription(std::current_exception()));
    }
    // Must come before flattened(), which multiplies the file's dims into an allocation size; a
    // negative or huge one is refused here.
    requireDims(data.styleTtl, "style_ttl", {1, Constants::ttlStyleTokens, Constants::ttlStyleDim});
    requireDims(data.styleDp, "style_dp", {1, Constants::dpStyleTokens, Constants::dpStyleDim});

    Supertonic3VoiceStyle style;
    style.name = file.stem().string();
    style.ttlValues = flattened(data.styleTtl);
    style.ttlDims = data.styleTtl.dims;
    style.dpValues = flattened(data.styleDp);
    style.dpDims = data.styleDp.dims;
    return style;
}

}  // namespace aurivox
