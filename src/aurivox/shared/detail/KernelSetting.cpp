/*
 * Reduces the raw bytes of a small file to clean text, where a read error, an empty file and one
 * holding only line ends all give none.
 */
#include "aurivox/shared/detail/KernelSetting.h"

#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace aurivox::detail {

std::optional<std::string> readKernelSetting(const std::filesystem::path& file) {
    std::optional<std::string> bytes;
    try {
        bytes = platform::foundation::FileIO::readIfExists(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!bytes || bytes->empty()) return std::nullopt;
    // Cutting here first exposes the line end to the loop below: "abc\n\0xyz" becomes "abc\n",
    // then "abc".
    if (const size_t zero = bytes->find('\0'); zero != std::string::npos) bytes->resize(zero);
    while (!bytes->empty() && (bytes->back() == '\n' || bytes->back() == '\r')) bytes->pop_back();
    if (bytes->empty()) return std::nullopt;
    using platform::foundation::Text;
    return Text::fromScalars(Text::scalars(*bytes));
}

}  // namespace aurivox::detail
