#include "support/DeclaredRateCaf.h"

#include <bit>
#include <string>

#include "platform/foundation/FileIO.h"

namespace mirelo::testing {

void DeclaredRateCaf::write(const std::filesystem::path& path, double rate, std::uint32_t frames, bool sizeKnown) {
    std::string bytes;
    // CAF is big-endian throughout.
    const auto put = [&](std::uint64_t value, int size) {
        for (int i = size - 1; i >= 0; --i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    bytes += "caff";
    put(1, 2);  // version
    put(0, 2);  // flags
    bytes += "desc";
    put(32, 8);
    put(std::bit_cast<std::uint64_t>(rate), 8);
    bytes += "lpcm";
    put(0, 4);   // big-endian signed integers
    put(2, 4);   // bytes per packet
    put(1, 4);   // frames per packet
    put(1, 4);   // channels
    put(16, 4);  // bits per channel
    bytes += "data";
    put(sizeKnown ? 4 + std::uint64_t{frames} * 2 : ~std::uint64_t{0}, 8);
    put(0, 4);  // edit count
    for (std::uint32_t frame = 0; frame < frames; ++frame) put(frame % 2 ? 0x0400 : 0xfc00, 2);
    platform::foundation::FileIO::write(path, bytes);
}

}  // namespace mirelo::testing
