/*
 * Assembles a WAV header and its samples in memory, low byte first, and writes them in one call.
 */
#include "support/DeclaredRateWav.h"

#include <string>

#include "platform/foundation/FileIO.h"

namespace mirelo::testing {

void DeclaredRateWav::write(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t frames) {
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const std::uint32_t dataSize = frames * 2;
    bytes += "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 for WAVE, 24 for the format chunk and
    // 8 for the data header make 36. For 100 frames that is 236.
    put(36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);         // PCM
    put(1, 2);         // mono
    put(rate, 4);
    put(rate * 2, 4);  // bytes per second
    put(2, 2);         // bytes per frame
    put(16, 2);        // bits per sample
    bytes += "data";
    put(dataSize, 4);
    // As signed 16-bit values these are 1024 and -1024.
    for (std::uint32_t frame = 0; frame < frames; ++frame) put(frame % 2 ? 0x0400 : 0xfc00, 2);
    platform::foundation::FileIO::write(path, bytes);
}

}  // namespace mirelo::testing
