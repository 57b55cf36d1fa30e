/*
 * Reads a voice's style table from either file form, writes the binary form and picks the row for
 * a phoneme count. Both loaders end in the constructor, whose size check lets binaryData() and
 * slice() use fixed offsets without checking again. Rows lie one after another in a single vector.
 */
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodVoicePack.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {

using platform::foundation::Json;

// The binary form is the host's float layout; the supported machines are little-endian.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(float) == 4);

namespace {

constexpr int rows = ZeziduDodConstants::voicePackRows;
constexpr int cols = ZeziduDodConstants::voicePackCols;
static_assert(ZeziduDodVoicePack::floatCount == static_cast<std::size_t>(rows) * cols);

}  // namespace

ZeziduDodVoicePack::ZeziduDodVoicePack(std::vector<float> storage) : storage_(std::move(storage)) {
    if (storage_.size() != floatCount) {
        throw ZeziduDodError::invalidVoicePack("expected " + std::to_string(floatCount) + " fp32 elements, got " +
                                               std::to_string(storage_.size()));
    }
}

ZeziduDodVoicePack ZeziduDodVoicePack::load(const std::filesystem::path& location) {
    if (!std::filesystem::exists(location)) throw ZeziduDodError::voicePackMissing(location);
    const std::string bytes = platform::foundation::FileIO::read(location);
    // Without this test the division below would round down and memcpy would overrun the vector:
    // 522,241 bytes give 130,560 floats, one byte too few. A multiple of 4 with the wrong count,
    // such as 522,236, is left to the constructor.
    if (bytes.size() % sizeof(float) != 0) {
        throw ZeziduDodError::invalidVoicePack("file size " + std::to_string(bytes.size()) +
                                               " is not a multiple of sizeof(Float)=" + std::to_string(sizeof(float)));
    }
    std::vector<float> storage(bytes.size() / sizeof(float));
    std::memcpy(storage.data(), bytes.data(), bytes.size());
    return ZeziduDodVoicePack(std::move(storage));
}

ZeziduDodVoicePack ZeziduDodVoicePack::loadFromJSON(std::string_view json) {
    const Json document = platform::foundation::JsonText::parse(json);
    if (!document.is_object()) throw ZeziduDodError::invalidVoicePack("JSON voice pack is not an object");
    std::vector<float> storage;
    storage.reserve(floatCount);
    for (int row = 1; row <= rows; ++row) {
        // Rows are looked up by name, so the order of members in the file doesn't matter and extra
        // members are ignored. Row "1" fills values 0-255 of the storage.
        const auto member = document.find(std::to_string(row));
        // The tests run left to right, so the size and the elements are read only once the member
        // is known to be an array.
        const bool valid = member != document.end() && member->is_array() && member->size() == cols &&
                           std::all_of(member->begin(), member->end(), [](const Json& v) { return v.is_number(); });
        if (!valid) {
            throw ZeziduDodError::invalidVoicePack("JSON voice pack row " + std::to_string(row) + " missing or not " +
                                                   std::to_string(cols) + " numbers");
        }
        for (const auto& value : *member) storage.push_back(static_cast<float>(value.get<double>()));
    }
    return ZeziduDodVoicePack(std::move(storage));
}

std::string ZeziduDodVoicePack::binaryData() const {
    std::string bytes(binarySize, '\0');
    std::memcpy(bytes.data(), storage_.data(), binarySize);
    return bytes;
}

ZeziduDodVoicePack::Slice ZeziduDodVoicePack::slice(long long phonemeCount) const {
    // Raised to 1 before subtracting, so no count can overflow.
    const long long row = std::min(std::max(phonemeCount, 1LL) - 1, static_cast<long long>(rows - 1));
    // A count of 10 gives row 9, starting at float 2,304; 0 or a negative count gives row 0, and
    // 600 gives row 509.
    const float* begin = storage_.data() + row * cols;
    return Slice{std::vector<float>(begin + styleHalf, begin + cols), std::vector<float>(begin, begin + styleHalf)};
}

}  // namespace aurivox
