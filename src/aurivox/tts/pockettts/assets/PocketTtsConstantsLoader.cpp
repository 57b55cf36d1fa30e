/*
 * Reads a language pack's constants and its voices from disk and checks their sizes and layout
 * before handing them on. load() gathers the raw float tables, the tokenizer and the optional
 * vector for cloned voices into one bundle, and stops at the first file that is missing or wrong.
 * loadVoice() reduces the voice name to a file name, parses that safetensors file's header into a
 * table of byte ranges, and copies the layers' caches and offsets out of the mapped file. Bad
 * content is reported as a LoadError, whose text names the file or tensor. Apart from the shared
 * logger no state is kept, so each call reads its files anew.
 */
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsLoader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <system_error>

#include "aurivox/modelnames/PocketTTS.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/StringUtils.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/MappedData.h"
#include "platform/foundation/Text.h"

namespace aurivox::PocketTtsConstantsLoader {

namespace {

namespace fs = std::filesystem;
using platform::foundation::Json;
using platform::foundation::MappedData;
using platform::foundation::Text;

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
// Tensor names look like "transformer.layers.3.self_attn/cache"; the layer number starts right
// after this prefix.
constexpr std::string_view layerPrefix = "transformer.layers.";

// Created on first use, which C++ makes thread-safe for a local static.
const AppLogger& logger() {
    static const AppLogger instance(LogCategory::pocketTtsConstantsLoader);
    return instance;
}

// A tensor as the safetensors header describes it; the offset counts from the file's first byte.
struct SafetensorsTensor {
    // Kept as the header spells it, such as "F32" or "I64"; it is compared only when a tensor is
    // used.
    std::string dtype;
    std::vector<std::int64_t> shape;
    std::int64_t byteOffset = 0;
    // Taken from the header's offsets, not computed from shape and dtype.
    std::int64_t byteCount = 0;
};

// True unless the file is known to be absent: a path whose state cannot be read counts as
// present, so that reading it reports the platform's error.
bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error) || error;
}

// Builds the number from the highest byte down, so the result does not depend on the machine's
// byte order or on alignment: bytes 01 02 give 0x0201. The caller must make sure that
// sizeof(Integer) bytes can be read.
template <typename Integer>
Integer littleEndian(const std::byte* bytes) {
    Integer value = 0;
    // The test comes before the decrement, so the unsigned index ends at 0 instead of wrapping
    // round.
    for (std::size_t i = sizeof(Integer); i-- > 0;)
        value = static_cast<Integer>((value << 8) | static_cast<Integer>(std::to_integer<unsigned>(bytes[i])));
    return value;
}

// Copies little-endian 32-bit floats out of raw bytes, which need not be aligned. The caller
// guarantees count * 4 readable bytes.
std::vector<float> floatsAt(const std::byte* bytes, std::size_t count) {
    std::vector<float> values(count);
    if constexpr (std::endian::native == std::endian::little) {
        // An empty file may give a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (count > 0) std::memcpy(values.data(), bytes, count * sizeof(float));
    } else {
        for (std::size_t i = 0; i < count; ++i)
            values[i] = std::bit_cast<float>(littleEndian<std::uint32_t>(bytes + 4 * i));
    }
    return values;
}

// A raw float file's values; one to three trailing bytes are ignored.
std::vector<float> readFloats(const fs::path& path) {
    const auto data = MappedData::readMappedIfSafe(path);
    return floatsAt(data.data(), data.size() / sizeof(float));
}

// A JSON number as an integer: whole numbers as they are, others truncated toward zero; none
// for anything else, or beyond the signed 64-bit range.
std::optional<std::int64_t> integerOf(const Json& value) {
    // The library counts unsigned numbers as integers too, so they are excluded here and
    // range-checked below.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(int64Max)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_float()) {
        // Truncation comes before the range test: 512.9 becomes 512 and -0.5 becomes 0. The test
        // is written as a negation so that NaN, which fails every comparison, is rejected as well.
        const double number = std::trunc(value.get<double>());
        // -2^63 and 2^63 are exact doubles; the range is [-2^63, 2^63).
        if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

// "[2, 1, 512, 16, 64]"
template <typename Values>
std::string bracketed(const Values& values) {
    std::string text = "[";
    bool first = true;
    for (const auto value : values) {
        if (!first) text += ", ";
        first = false;
        text += std::to_string(value);
    }
    text += "]";
    return text;
}

// Puts the file in front of a message: "alba" and "too small" give "alba.safetensors: too small".
std::string labelled(const std::string& label, std::string_view message) {
    std::string text = label;
    text += ".safetensors: ";
    text += message;
    return text;
}

// Gives texts such as "bad shape for 'x'".
std::string quotedName(std::string_view before, const std::string& name) {
    std::string text(before);
    text += " '";
    text += name;
    text += "'";
    return text;
}

// A safetensors file holds an 8-byte little-endian header length N, N bytes of JSON, then the
// tensor data. This reads the JSON into a table by tensor name and checks that every listed range
// lies inside the file, so later code can use the ranges without testing them against the file
// size again. No tensor data are read here.
std::map<std::string, SafetensorsTensor> parseSafetensors(std::span<const std::byte> bytes, const std::string& label) {
    // A file can never be larger than the signed 64-bit range, so sizes convert without loss.
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size < 8) throw LoadError::invalidSize(labelled(label, "too small"), 8, size);
    const auto headerLength = littleEndian<std::uint64_t>(bytes.data());
    // Tested while still unsigned; converted first, a huge length would turn negative and pass the
    // next check.
    if (headerLength > static_cast<std::uint64_t>(int64Max)) {
        std::string message = "header length ";
        message += std::to_string(headerLength);
        message += " exceeds Int.max";
        throw LoadError::invalidSize(labelled(label, message), int64Max, size);
    }
    const auto n = static_cast<std::int64_t>(headerLength);
    // Subtracting from the size, which is at least 8 here, avoids the overflow that 8 + n could
    // cause. A 100-byte file allows a header of at most 92 bytes.
    if (n > size - 8) throw LoadError::invalidSize(labelled(label, "header overflow"), size, n);

    Json header;
    try {
        header = platform::foundation::JsonText::parse(
            std::string_view(reinterpret_cast<const char*>(bytes.data() + 8), static_cast<std::size_t>(n)));
    } catch (const platform::foundation::JsonError& error) {
        std::string message = "header JSON parse failed: ";
        message += error.what();
        throw LoadError::malformed(labelled(label, message));
    }
    if (!header.is_object()) throw LoadError::malformed(labelled(label, "header is not a JSON object"));

    // Bytes left after the header: every tensor must end within them.
    const std::int64_t dataBytes = size - 8 - n;
    std::map<std::string, SafetensorsTensor> tensors;
    for (const auto& [name, entry] : header.items()) {
        // The metadata entry describes the file rather than a tensor; other entries that are not
        // objects are skipped as well.
        if (name == "__metadata__" || !entry.is_object()) continue;
        const auto dtype = entry.find("dtype");
        const auto shape = entry.find("shape");
        const auto offsets = entry.find("data_offsets");
        // The order matters: each iterator is compared with end() before it is dereferenced, and
        // the size test guarantees that indices 0 and 1 exist below.
        if (dtype == entry.end() || !dtype->is_string() || shape == entry.end() || !shape->is_array() ||
            offsets == entry.end() || !offsets->is_array() || offsets->size() != 2)
            throw LoadError::malformed(labelled(label, quotedName("malformed entry", name)));

        SafetensorsTensor tensor;
        tensor.dtype = dtype->get<std::string>();
        for (const auto& extent : *shape) {
            const auto value = integerOf(extent);
            // A negative extent describes no tensor.
            if (!value || *value < 0) throw LoadError::malformed(labelled(label, quotedName("bad shape for", name)));
            tensor.shape.push_back(*value);
        }
        const auto begin = integerOf((*offsets)[0]);
        const auto end = integerOf((*offsets)[1]);
        // A negative offset would point into the header.
        if (!begin || !end || *begin < 0 || *end < 0)
            throw LoadError::malformed(labelled(label, quotedName("bad offsets for", name)));
        // Equal offsets pass and describe an empty tensor.
        if (*end < *begin)
            throw LoadError::invalidSize(labelled(label, quotedName("negative span for", name)), *begin, *end);
        // With a 1,000-byte file and N = 192, 800 data bytes remain: an end of 800 is accepted,
        // while 801 is refused and reported as reaching byte 1,001.
        if (*end > dataBytes) {
            // 8 + N + end, held at the largest 64-bit value when it goes beyond.
            std::int64_t reach = 0;
            if (__builtin_add_overflow(8 + n, *end, &reach)) reach = int64Max;
            std::string message = "tensor '";
            message += name;
            message += "' overflows file";
            throw LoadError::invalidSize(labelled(label, message), size, reach);
        }
        // The header counts from the start of the data section; adding 8 + N makes the offset
        // count from the start of the file. With N = 192, a begin of 0 becomes 200.
        tensor.byteOffset = 8 + n + *begin;
        tensor.byteCount = *end - *begin;
        tensors.insert_or_assign(name, std::move(tensor));
    }
    return tensors;
}


// Collects the layers' cache and offset tensors, checks that they form one complete, uniform set,
// and then copies them out. The values are copied, so the snapshot stays valid once the mapped
// file is released on return.
PocketTtsVoiceCacheSnapshot loadVoiceSnapshot(const fs::path& path, const std::string& label) {
    const auto data = MappedData::readMappedIfSafe(path);
    const std::span<const std::byte> bytes(data.data(), data.size());
    const auto tensors = parseSafetensors(bytes, label);

    // The pointers refer into `tensors`, which must outlive both maps and stay unchanged. Integer
    // keys sort the layers by number, so layer 10 follows 9 rather than 1.
    std::map<std::int64_t, const SafetensorsTensor*> caches;
    std::map<std::int64_t, const SafetensorsTensor*> offsets;
    for (const auto& [name, tensor] : tensors) {
        // For "transformer.layers.3.self_attn/cache" the rest is "3.self_attn/cache", which splits
        // at the first dot into layer 3 and the kind ".self_attn/cache". Names that do not fit
        // this pattern are passed over, not treated as errors.
        if (!std::string_view(name).starts_with(layerPrefix)) continue;
        const std::string_view rest = std::string_view(name).substr(layerPrefix.size());
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos) continue;
        const auto layer = StringUtils::decimalInteger(rest.substr(0, dot));
        if (!layer) continue;
        const auto kind = rest.substr(dot);
        if (kind == ".self_attn/cache")
            caches.insert_or_assign(*layer, &tensor);
        else if (kind == ".self_attn/offset")
            offsets.insert_or_assign(*layer, &tensor);
    }

    if (caches.empty())
        throw LoadError::invalidSize(labelled(label, "no transformer.layers.*.self_attn/cache entries"), 1, 0);
    std::vector<std::int64_t> cacheLayers;
    std::vector<std::int64_t> offsetLayers;
    for (const auto& entry : caches) cacheLayers.push_back(entry.first);
    for (const auto& entry : offsets) offsetLayers.push_back(entry.first);
    // Both lists come from sorted maps, so comparing them directly shows whether each cache has
    // its offset and each offset its cache. The lookups with at() below rely on this.
    if (cacheLayers != offsetLayers) {
        std::string message = "cache/offset layer indices differ (caches: ";
        message += bracketed(cacheLayers);
        message += ", offsets: ";
        message += bracketed(offsetLayers);
        message += ")";
        throw LoadError::malformed(labelled(label, message));
    }
    // Layers must run 0, 1, 2 and so on. For 0, 1, 3 the check fails at k = 2, expecting 2 and
    // finding 3. Since the list is not empty, passing also proves that layer 0 exists, which the
    // next step needs.
    for (std::size_t k = 0; k < cacheLayers.size(); ++k) {
        const auto expected = static_cast<std::int64_t>(k);
        if (cacheLayers[k] != expected) {
            std::string message = "layer indices not contiguous (gap at ";
            message += std::to_string(expected);
            message += ")";
            throw LoadError::invalidSize(labelled(label, message), expected, cacheLayers[k]);
        }
    }

    const auto& firstShape = caches.at(0)->shape;
    // The rank is tested first, so the indexed reads stay in range. Only the third extent, the
    // sequence length, may vary; 16 and 64 are the heads and the values per head.
    if (firstShape.size() != 5 || firstShape[0] != 2 || firstShape[1] != 1 || firstShape[3] != 16 ||
        firstShape[4] != 64) {
        std::string message = "unexpected cache shape ";
        message += bracketed(firstShape);
        throw LoadError::malformed(labelled(label, message));
    }

    PocketTtsVoiceCacheSnapshot snapshot;
    snapshot.cacheSeqLen = firstShape[2];
    for (std::size_t i = 0; i < cacheLayers.size(); ++i) {
        const auto layer = static_cast<std::int64_t>(i);
        const auto& cache = *caches.at(layer);
        const auto& offset = *offsets.at(layer);
        const std::string index = std::to_string(i);
        // One sequence length is stored for the whole snapshot, so every layer has to share layer
        // 0's shape.
        if (cache.shape != firstShape) {
            std::string message = "cache shape mismatch at layer ";
            message += index;
            message += " (";
            message += bracketed(cache.shape);
            message += " vs ";
            message += bracketed(firstShape);
            message += ")";
            throw LoadError::malformed(labelled(label, message));
        }
        if (cache.dtype != "F32") {
            std::string message = "layer ";
            message += index;
            message += " cache dtype ";
            message += cache.dtype;
            message += " (want F32)";
            throw LoadError::malformed(labelled(label, message));
        }
        PocketTtsVoiceCacheSnapshot::LayerCache entry;
        // The byte range was held within the file by parseSafetensors; dividing by 4 turns bytes
        // into a count of floats.
        entry.cache = floatsAt(bytes.data() + cache.byteOffset, static_cast<std::size_t>(cache.byteCount) / 4);
        if (offset.dtype != "I64" || offset.shape != std::vector<std::int64_t>{1}) {
            std::string message = "layer ";
            message += index;
            message += " offset shape/dtype unexpected (";
            message += bracketed(offset.shape);
            message += ", ";
            message += offset.dtype;
            message += ")";
            throw LoadError::malformed(labelled(label, message));
        }
        // The header may claim a shape its data do not hold; never read past the tensor.
        if (offset.byteCount < 8) {
            std::string message = "layer ";
            message += index;
            message += " offset holds ";
            message += std::to_string(offset.byteCount);
            message += " bytes";
            throw LoadError::invalidSize(labelled(label, message), 8, offset.byteCount);
        }
        // Assembled byte by byte, since a tensor may start at an unaligned address. The conversion
        // to signed keeps the bit pattern, so a negative offset would be read as negative.
        entry.offset = static_cast<std::int64_t>(littleEndian<std::uint64_t>(bytes.data() + offset.byteOffset));
        snapshot.layers.push_back(std::move(entry));
    }
    return snapshot;
}

// A path with a trailing slash has an empty file name, so "packs/english/" takes the name from its
// parent path and still gives "english".
std::string lastPathComponent(const fs::path& folder) {
    auto name = folder.filename();
    if (name.empty()) name = folder.parent_path().filename();
    return name.string();
}

}  // namespace

// Needs the three main files and tolerates the absence of the fourth. A fourth file of the wrong
// size still makes the whole load fail.
PocketTtsConstantsBundle load(const fs::path& packFolder) {
    const auto constantsFolder = packFolder / ModelNames::PocketTTS::constantsBinDir;

    const auto bosPath = constantsFolder / "bos_emb.bin";
    if (!present(bosPath)) throw LoadError::fileNotFound("bos_emb");
    auto bosEmbedding = readFloats(bosPath);
    // Sizes are counted in floats, not bytes: 32 values are 128 bytes.
    if (bosEmbedding.size() != 32)
        throw LoadError::invalidSize("bos_emb", 32, static_cast<std::int64_t>(bosEmbedding.size()));

    const auto tablePath = constantsFolder / "text_embed_table.bin";
    if (!present(tablePath)) throw LoadError::fileNotFound("text_embed_table");
    auto textEmbedTable = readFloats(tablePath);
    // The test for an empty table is separate because 0 % 1024 is 0. A table of 4,097,024 values
    // passes and has 4,001 rows. The error gives the row width as expected and the total number of
    // values as found.
    if (textEmbedTable.empty() || textEmbedTable.size() % 1024 != 0)
        throw LoadError::invalidSize("text_embed_table", 1024, static_cast<std::int64_t>(textEmbedTable.size()));

    const auto tokenizerPath = constantsFolder / "tokenizer.model";
    if (!present(tokenizerPath)) throw LoadError::fileNotFound("tokenizer.model");
    const auto tokenizerData = MappedData::readMappedIfSafe(tokenizerPath);
    // Held in an optional so that it can be built inside the try block and still be used after it.
    std::optional<SentencePieceTokenizer> tokenizer;
    try {
        tokenizer.emplace(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(tokenizerData.data()),
                                                        tokenizerData.size()));
    } catch (const SentencePieceProto::ParseError& error) {
        throw LoadError::tokenizerLoadFailed(error.what());
    }

    auto bosBeforeVoice = loadBosBeforeVoiceIfPresent(constantsFolder);

    std::string message = "Loaded PocketTTS constants from ";
    message += lastPathComponent(packFolder);
    logger().info(message);
    return PocketTtsConstantsBundle{std::move(bosEmbedding), std::move(textEmbedTable), std::move(*tokenizer),
                                    std::move(bosBeforeVoice)};
}

// Keeps the characters that start with a letter, a digit or an underscore and drops the rest, so
// "my-voice 2" becomes "myvoice2". Dots and slashes go too: "../alba" becomes "alba" and is looked
// up in the constants folder. Letter case is left as given.
std::string keptVoiceName(std::string_view voice) {
    std::string kept;
    // Goes by whole characters, so a letter keeps the combining marks that follow it.
    for (const auto& character : Text::characters(voice)) {
        std::size_t offset = 0;
        const char32_t first = Text::nextScalar(character, offset);
        if (first == U'_' || Text::isLetter(first) || Text::isDigit(first)) kept += character;
    }
    return kept;
}

PocketTtsVoiceData loadVoice(std::string_view voice, const fs::path& packFolder) {
    const auto kept = keptVoiceName(voice);
    // A name such as "--" has nothing left, and without this check the file looked for would be
    // ".safetensors".
    if (kept.empty()) {
        std::string message = "invalid voice name: ";
        message += voice;
        throw LoadError::fileNotFound(message);
    }
    const auto fileName = kept + ".safetensors";
    const auto path = packFolder / ModelNames::PocketTTS::constantsBinDir / fileName;
    if (!present(path)) throw LoadError::fileNotFound(fileName);

    PocketTtsVoiceData data;
    // Errors name the voice by its reduced form, which matches the file; the log line below shows
    // the name as the caller gave it.
    data.cacheSnapshot = loadVoiceSnapshot(path, kept);

    std::string message = "Loaded PocketTTS voice '";
    message += voice;
    message += "' from safetensors (";
    message += std::to_string(data.cacheSnapshot->layers.size());
    message += " layers, seq=";
    message += std::to_string(data.cacheSnapshot->cacheSeqLen);
    message += ")";
    logger().info(message);
    return data;
}

// Tells absence from damage: a missing file gives no value and a debug line, while a file that
// does not hold 1,024 floats throws.
std::optional<std::vector<float>> loadBosBeforeVoiceIfPresent(const fs::path& constantsFolder) {
    const auto path = constantsFolder / "bos_before_voice.bin";
    if (!present(path)) {
        logger().debug(
            "PocketTTS constants_bin/bos_before_voice.bin not present; cloned-voice v1 prefill will fail until the "
            "language pack is updated");
        return std::nullopt;
    }
    auto values = readFloats(path);
    if (values.size() != 1024)
        throw LoadError::invalidSize("bos_before_voice", 1024, static_cast<std::int64_t>(values.size()));
    return values;
}

}  // namespace aurivox::PocketTtsConstantsLoader
