/*
 * Reads a safetensors file: an 8-byte header length, a JSON header describing the tensors, then
 * their raw data. The constructor parses the header and checks every entry's byte range against
 * the data section, so the later reads can trust those ranges. table, floatValues and int32Values
 * then look an entry up by name, check its type and size, and return copies of the data. Broken
 * content raises ChatterboxError::malformedAsset, while errors from reading the file or parsing
 * JSON pass through.
 */
#include "aurivox/tts/chatterbox/assets/detail/SafetensorsFile.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "platform/coreml/Float16.h"
#include "platform/foundation/Json.h"

namespace aurivox::detail {

namespace {

using platform::foundation::Json;

// The caller supplies any punctuation or space that follows the closing quote.
std::string tensorMessage(const std::string& name, std::string_view rest) {
    std::string message = "tensor '";
    message += name;
    message += "'";
    message += rest;
    return message;
}

// For 7 bytes of 2-byte elements the text ends in ": 7 bytes not 2-aligned".
std::string alignmentMessage(const std::string& name, std::int64_t byteCount, std::int64_t elementSize) {
    std::string rest = ": ";
    rest += std::to_string(byteCount);
    rest += " bytes not ";
    rest += std::to_string(elementSize);
    rest += "-aligned";
    return tensorMessage(name, rest);
}

// A JSON integer that fits a signed 64-bit value; none for anything else (fractions included).
std::optional<std::int64_t> integerOf(const Json& value) {
    // Unsigned values are tested first because the JSON type also counts them as integers; reading
    // one above the signed range directly as int64 would turn it negative.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

// The entry rules: a "dtype" string, a "shape" of non-negative integers and "data_offsets" of
// two integers within the data section, begin first. None when any of them is broken.
std::optional<SafetensorsFile::Entry> entryOf(const Json& value, std::int64_t dataBytes) {
    if (!value.is_object()) return std::nullopt;
    const auto dtype = value.find("dtype");
    const auto shape = value.find("shape");
    const auto offsets = value.find("data_offsets");
    // The order matters: each iterator is compared with end() before it is dereferenced, and the
    // size is known to be 2 before the two offsets are read.
    if (dtype == value.end() || !dtype->is_string() || shape == value.end() || !shape->is_array() ||
        offsets == value.end() || !offsets->is_array() || offsets->size() != 2)
        return std::nullopt;
    SafetensorsFile::Entry entry;
    entry.dtype = dtype->get<std::string>();
    for (const auto& extent : *shape) {
        const auto dimension = integerOf(extent);
        if (!dimension || *dimension < 0) return std::nullopt;
        entry.shape.push_back(*dimension);
    }
    const auto begin = integerOf((*offsets)[0]);
    const auto end = integerOf((*offsets)[1]);
    // Together these give 0 <= begin <= end <= dataBytes, so a tensor's byte count is never
    // negative and its bytes lie inside the file. Equal offsets are allowed and describe an empty
    // tensor.
    if (!begin || !end || *begin < 0 || *begin > *end || *end > dataBytes) return std::nullopt;
    entry.begin = *begin;
    entry.end = *end;
    return entry;
}

}  // namespace

SafetensorsFile::SafetensorsFile(const std::filesystem::path& url)
    : data_(platform::foundation::MappedData::readMappedIfSafe(url)) {
    const std::string fileName = url.filename().string();
    const auto malformed = [&fileName](std::string_view what) {
        std::string message = fileName;
        message += ": ";
        message += what;
        return ChatterboxError::malformedAsset(std::move(message));
    };
    // A file is never larger than the signed 64-bit range.
    const auto size = static_cast<std::int64_t>(data_.size());
    // Without this check the 8-byte length read below could run past the end of a tiny file.
    if (size < 8) throw malformed("truncated header");
    std::uint64_t length = 0;
    std::memcpy(&length, data_.data(), sizeof length);  // little-endian host
    const auto headerLength = static_cast<std::int64_t>(length);
    // A length above the signed range turns negative in the cast and is refused here. Comparing
    // with size - 8 avoids adding 8 to an unchecked number, which could overflow.
    if (headerLength < 0 || headerLength > size - 8) throw malformed("bad JSON header");

    const Json header = platform::foundation::JsonText::parse(
        std::string_view(reinterpret_cast<const char*>(data_.data()) + 8, static_cast<std::size_t>(headerLength)));
    if (!header.is_object()) throw malformed("bad JSON header");

    // Tensor offsets count from the end of the header. In a 1000-byte file with a 100-byte header,
    // 892 data bytes remain and begin at byte 108, so offsets [0, 16] mean file bytes 108 to 123.
    const std::int64_t dataBytes = size - 8 - headerLength;
    for (const auto& [key, value] : header.items()) {
        // This reserved key holds free-form text about the file, not a tensor, and would fail the
        // entry rules.
        if (key == "__metadata__") continue;
        auto entry = entryOf(value, dataBytes);
        if (!entry) throw malformed("entry " + key);
        entries_.insert_or_assign(key, std::move(*entry));
    }
    dataStart_ = 8 + headerLength;
}

// The reference points into this object's own map, so it must not be kept longer than the object.
const SafetensorsFile::Entry& SafetensorsFile::entry(const std::string& name) const {
    const auto found = entries_.find(name);
    if (found == entries_.end()) throw ChatterboxError::malformedAsset("missing tensor '" + name + "'");
    return found->second;
}

// The pointer may have any alignment, which is why the readers copy with memcpy instead of casting
// it to an element type.
const std::byte* SafetensorsFile::bytes(const Entry& entry) const { return data_.data() + dataStart_ + entry.begin; }

std::vector<float> SafetensorsFile::floatValues(const std::string& name) const {
    const Entry& found = entry(name);
    const std::int64_t byteCount = found.end - found.begin;
    // Any type other than F32 is sized as 2 bytes here; types that are neither F32 nor F16 are
    // refused further down.
    const std::int64_t elementSize = found.dtype == "F32" ? 4 : 2;
    // The alignment is checked first, so an odd-sized tensor of an unknown type reports it.
    if (byteCount % elementSize != 0) throw ChatterboxError::malformedAsset(alignmentMessage(name, byteCount, elementSize));
    const auto count = static_cast<std::size_t>(byteCount / elementSize);
    std::vector<float> values(count);
    if (found.dtype == "F32") {
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count > 0) std::memcpy(values.data(), bytes(found), count * sizeof(float));
    } else if (found.dtype == "F16") {
        // Offsets need no alignment: the halves are copied out before the bulk conversion.
        std::vector<std::uint16_t> halves(count);
        if (count > 0) std::memcpy(halves.data(), bytes(found), count * sizeof(std::uint16_t));
        platform::coreml::Float16::convert(halves.data(), values.data(), count);
    } else {
        throw ChatterboxError::malformedAsset(tensorMessage(name, ": unsupported dtype " + found.dtype));
    }
    return values;
}

std::vector<std::int32_t> SafetensorsFile::int32Values(const std::string& name) const {
    const Entry& found = entry(name);
    // The type is checked before the size here, so a wrong type is what gets reported when both
    // are wrong.
    if (found.dtype != "I32") throw ChatterboxError::malformedAsset(tensorMessage(name, ": expected I32, got " + found.dtype));
    const std::int64_t byteCount = found.end - found.begin;
    if (byteCount % 4 != 0) throw ChatterboxError::malformedAsset(alignmentMessage(name, byteCount, 4));
    std::vector<std::int32_t> values(static_cast<std::size_t>(byteCount / 4));
    if (!values.empty()) std::memcpy(values.data(), bytes(found), values.size() * sizeof(std::int32_t));
    return values;
}

ChatterboxTables::Table SafetensorsFile::table(const std::string& name) const {
    // Flattens any shape to rows of the last extent: [1, 34, 1024] becomes 34 × 1024, [2, 3, 4]
    // becomes 6 × 4 and [192] becomes 1 × 192. A shape that is empty or all ones becomes 1 × 1.
    const Entry& found = entry(name);
    auto first = found.shape.begin();
    while (first != found.shape.end() && *first == 1) ++first;
    ChatterboxTables::Table table;
    table.cols = first == found.shape.end() ? 1 : found.shape.back();
    table.rows = 1;
    std::int64_t total = 0;
    if (first != found.shape.end()) {
        // Stops before the last extent, which is already the column count.
        for (auto dimension = first; dimension + 1 != found.shape.end(); ++dimension) {
            if (__builtin_mul_overflow(table.rows, *dimension, &table.rows))
                throw ChatterboxError::malformedAsset(tensorMessage(name, ": shape overflow"));
        }
    }
    // Extents come straight from the file, so the products are checked; a wrapped total could
    // otherwise happen to match the data size.
    if (__builtin_mul_overflow(table.rows, table.cols, &total))
        throw ChatterboxError::malformedAsset(tensorMessage(name, ": shape overflow"));
    table.values = floatValues(name);
    // Shape and byte range are independent claims in the header, and this is where they are tied
    // together: a 34 × 1024 F32 table needs 34816 values, or 139264 bytes.
    if (static_cast<std::int64_t>(table.values.size()) != total)
        throw ChatterboxError::malformedAsset(tensorMessage(name, " shape/data mismatch"));
    return table;
}

}  // namespace aurivox::detail
