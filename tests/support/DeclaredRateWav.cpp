#include "support/DeclaredRateWav.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace mirelo::testing {

void DeclaredRateWav::write(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t frames) {
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const std::uint32_t dataSize = frames * 2;
    bytes += "RIFF";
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
    for (std::uint32_t frame = 0; frame < frames; ++frame) put(frame % 2 ? 0x0400 : 0xfc00, 2);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!written) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace mirelo::testing
