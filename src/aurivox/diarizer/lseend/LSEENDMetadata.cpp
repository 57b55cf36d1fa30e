#include "aurivox/diarizer/lseend/LSEENDMetadata.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "aurivox/diarizer/lseend/LSEENDError.h"
#include "aurivox/diarizer/lseend/detail/SnakeCaseKey.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/JsonRead.h"

namespace aurivox {

namespace {

using platform::foundation::Json;
using platform::foundation::JsonRead;

// The fields in record order; index 1 is frameDurationSeconds, the only one that is not an
// integer. Each integer is at least its minimum where it is read.
struct IntegerField {
    const char* name;
    std::int64_t LSEENDMetadata::*member;
    std::int64_t minimum = 1;
};

constexpr const char* frameDurationKey = "frameDurationSeconds";
constexpr std::size_t frameDurationPosition = 1;

const std::vector<IntegerField>& integerFields() {
    static const std::vector<IntegerField> fields = {
        {"chunkSize", &LSEENDMetadata::chunkSize},     {"maxSpeakers", &LSEENDMetadata::maxSpeakers},
        {"sampleRate", &LSEENDMetadata::sampleRate},   {"maxNspks", &LSEENDMetadata::maxNspks},
        {"hopLength", &LSEENDMetadata::hopLength},     {"winLength", &LSEENDMetadata::winLength},
        {"nMels", &LSEENDMetadata::nMels},             {"contextSize", &LSEENDMetadata::contextSize, 0},
        {"subsampling", &LSEENDMetadata::subsampling}, {"convDelay", &LSEENDMetadata::convDelay, 0},
        {"nUnits", &LSEENDMetadata::nUnits},           {"nHeads", &LSEENDMetadata::nHeads},
        {"encNLayers", &LSEENDMetadata::encNLayers},   {"decNLayers", &LSEENDMetadata::decNLayers},
        {"convKernelSize", &LSEENDMetadata::convKernelSize},
    };
    return fields;
}

constexpr std::int64_t maxElements = std::int64_t{1} << 28;
// A frame longer than this is no output frame of a diarizer.
constexpr double longestFrameSeconds = 60;

[[noreturn]] void refuse(const std::string& field, const std::string& value) {
    throw LSEENDError::initializationFailed("Invalid LS-EEND metadata: " + field + "=" + value);
}

// Whether a number holds a whole value (of any size, or infinite) rather than a fraction.
bool isWholeNumber(const Json& value) {
    if (value.is_number_integer()) return true;
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    return !std::isfinite(number) || std::trunc(number) == number;
}

// A value as the record writes it (JSON writes an infinity as null).
std::string written(const Json& value) {
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return value.get<double>() > 0 ? "inf" : "-inf";
    return value.dump();
}

// A count as the record gives it: a whole number from `minimum` to maxElements (every count
// sizes an array of the model); a number outside that is refused naming the field, anything
// that is no whole number is a mistyped field.
std::int64_t readCount(const Json& record, const IntegerField& field) {
    const Json* value = JsonRead::find(record, field.name);
    if (value && isWholeNumber(*value)) {
        const auto count = JsonRead::as<std::int64_t>(*value);
        if (!count || *count < field.minimum || *count > maxElements) refuse(field.name, written(*value));
        return *count;
    }
    return JsonRead::required<std::int64_t>(record, field.name);
}

// The frame duration: finite, positive and at most longestFrameSeconds, and still positive as the
// float it is kept in; otherwise refused naming the field.
float readFrameDuration(const Json& record) {
    const double seconds = JsonRead::required<double>(record, frameDurationKey);
    const auto stored = static_cast<float>(seconds);  // within (0, 60] once checked
    if (!(seconds > 0 && seconds <= longestFrameSeconds) || !(stored > 0))
        refuse(frameDurationKey, written(*JsonRead::find(record, frameDurationKey)));
    return stored;
}

// Products and sums that carry overflow on as no value.
using Checked = std::optional<std::int64_t>;

Checked product(std::initializer_list<Checked> factors) {
    std::int64_t result = 1;
    for (const auto& factor : factors) {
        if (!factor || __builtin_mul_overflow(result, *factor, &result)) return std::nullopt;
    }
    return result;
}

Checked sum(std::initializer_list<Checked> terms) {
    std::int64_t result = 0;
    for (const auto& term : terms) {
        if (!term || __builtin_add_overflow(result, *term, &result)) return std::nullopt;
    }
    return result;
}

void checkElements(const char* array, Checked count) {
    if (!count) refuse(array, "overflow");
    if (*count > maxElements) refuse(array, std::to_string(*count));
}

}  // namespace

std::int64_t LSEENDMetadata::melFrames() const {
    // Unsigned arithmetic wraps instead of overflowing for records that were never checked.
    const auto chunk = static_cast<std::uint64_t>(chunkSize);
    const auto frames = (chunk - 1) * static_cast<std::uint64_t>(subsampling) +
                        2 * static_cast<std::uint64_t>(contextSize) + 1;
    return static_cast<std::int64_t>(frames);
}

std::int64_t LSEENDMetadata::nFFT() const {
    if (winLength < 1) return 0;
    std::int64_t n = 1;
    while (n < winLength) {
        if (n > std::numeric_limits<std::int64_t>::max() / 2) return 0;
        n *= 2;
    }
    return n;
}

std::int64_t LSEENDMetadata::headDim() const {
    if (nHeads == 0 || (nHeads == -1 && nUnits == std::numeric_limits<std::int64_t>::min())) return 0;
    return nUnits / nHeads;
}

LSEENDMetadata LSEENDMetadata::decode(std::string_view jsonText) {
    return fromJson(platform::foundation::JsonText::parse(jsonText));
}

LSEENDMetadata LSEENDMetadata::fromJson(const Json& object) {
    JsonRead::requireObject(object, "LS-EEND metadata");
    Json converted = Json::object();
    for (const auto& [key, value] : object.items()) converted[detail::convertFromSnakeCase(key)] = value;

    LSEENDMetadata metadata;
    for (const auto& field : integerFields()) metadata.*field.member = readCount(converted, field);
    metadata.frameDurationSeconds = readFrameDuration(converted);
    return metadata;
}

std::string LSEENDMetadata::encode() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    const auto& fields = integerFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i == frameDurationPosition) {
            object[frameDurationKey] = platform::foundation::JsonText::number(frameDurationSeconds).get<double>();
        }
        object[fields[i].name] = this->*fields[i].member;
    }
    return object.dump();
}

void LSEENDMetadata::validate() const {
    const std::pair<const char*, std::int64_t> positive[] = {
        {"nHeads", nHeads},           {"nUnits", nUnits},         {"chunkSize", chunkSize},
        {"subsampling", subsampling}, {"nMels", nMels},           {"winLength", winLength},
        {"hopLength", hopLength},     {"sampleRate", sampleRate}, {"maxSpeakers", maxSpeakers},
        {"maxNspks", maxNspks},       {"encNLayers", encNLayers}, {"decNLayers", decNLayers},
        {"convKernelSize", convKernelSize},
    };
    for (const auto& [name, value] : positive) {
        if (value < 1) refuse(name, std::to_string(value));
    }
    if (contextSize < 0) refuse("contextSize", std::to_string(contextSize));
    if (convDelay < 0) refuse("convDelay", std::to_string(convDelay));
    if (!std::isfinite(frameDurationSeconds) || frameDurationSeconds <= 0) {
        std::ostringstream text;
        text << frameDurationSeconds;
        refuse(frameDurationKey, text.str());
    }
    // The front end takes its rate as a 32-bit integer.
    if (sampleRate > std::numeric_limits<std::int32_t>::max()) refuse("sampleRate", std::to_string(sampleRate));
    if (contextSize - subsampling + 1 < 0) refuse("contextSize", std::to_string(contextSize));
    const std::int64_t fft = nFFT();
    if (fft == 0) refuse("winLength", std::to_string(winLength));
    if (fft / 2 < hopLength) refuse("hopLength", std::to_string(hopLength));

    const std::int64_t head = headDim();
    checkElements("encRetKv", product({encNLayers, nHeads, head, head}));
    checkElements("encRetScale", product({encNLayers}));
    checkElements("encConvCache", product({encNLayers, convKernelSize, nUnits}));
    checkElements("cnnWindow", product({nUnits, 2, convDelay}));
    checkElements("decRetKv", product({decNLayers, maxNspks, nHeads, head, head}));
    checkElements("decRetScale", product({decNLayers}));
    checkElements("melFeatures",
                  product({sum({product({chunkSize - 1, subsampling}), product({2, contextSize}), 1}), nMels}));
    checkElements("decoderMask", sum({chunkSize, convDelay}));
    // The output's rows are padded to a multiple of 16 floats.
    const Checked paddedRow = sum({maxSpeakers, 15});
    checkElements("outputProbs", product({chunkSize, paddedRow ? Checked(*paddedRow / 16 * 16) : std::nullopt}));
    checkElements("audioChunk", sum({product({chunkSize, subsampling, hopLength}), fft - hopLength}));
    checkElements("flushSamples", sum({product({hopLength, sum({contextSize, product({convDelay, subsampling})})}),
                                       fft / 2}));
    checkElements("melFilterbank", product({nMels, fft / 2 + 1}));
}

}  // namespace aurivox
