#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox {

// One Kokoro voice: 510 style rows of 256 floats, row r serving phoneme sequences of r + 1
// symbols. Each row holds the timbre style (values 0-127) and then the prosody style (128-255).
// Immutable; any thread may read it.
//
// Two file forms: JSON as published (members "1" to "510", each an array of 256 numbers) and
// the cached binary form (the 130,560 floats as little-endian binary32, no header: 522,240 bytes).
class ZeziduDodVoicePack {
public:
    static constexpr std::size_t styleHalf = 128;
    static constexpr std::size_t floatCount = 510 * 256;
    static constexpr std::size_t binarySize = floatCount * sizeof(float);

    struct Slice {
        std::vector<float> styleS;       // prosody style: values 128-255 of the row
        std::vector<float> styleTimbre;  // timbre style: values 0-127 of the row
    };

    // Throws ZeziduDodError::invalidVoicePack unless `storage` holds exactly 130,560 values.
    explicit ZeziduDodVoicePack(std::vector<float> storage);

    // The binary form. Throws ZeziduDodError::voicePackMissing when no file is there and
    // invalidVoicePack for a size that is no multiple of 4 or not 130,560 floats; read failures
    // (FileError) are passed on.
    static ZeziduDodVoicePack load(const std::filesystem::path& location);
    // The JSON form. Throws ZeziduDodError::invalidVoicePack when the top level is no object or a
    // row is missing or not 256 numbers; a parse failure (JsonError) is passed on.
    static ZeziduDodVoicePack loadFromJSON(std::string_view json);

    // The binary form, as written to the cache.
    std::string binaryData() const;

    // The two style halves of the row for `phonemeCount` symbols (rows clamped to 0-509).
    Slice slice(long long phonemeCount) const;

    const std::vector<float>& storage() const { return storage_; }

private:
    std::vector<float> storage_;
};

}  // namespace aurivox
