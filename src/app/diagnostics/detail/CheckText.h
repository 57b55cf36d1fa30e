#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/SpeakerSpan.h"
#include "platform/foundation/Environment.h"

namespace mirelo::detail {

// What the terminal checks share: how they read their inputs and how they shape their lines.
struct CheckText {
    // The whole value of the variable as a 32-bit float, read in the C locale; nothing when
    // it is absent, empty, starts with white space or has anything after the number.
    static std::optional<float> clusteringThreshold(const platform::foundation::Environment& environment);
    // The threshold with two decimals, or "default".
    static std::string sensitivity(const std::optional<float>& threshold);

    // The path with a leading tilde expanded, made absolute against the working folder.
    static std::filesystem::path fileAt(const std::string& path, const platform::foundation::Environment& environment);
    // The last path component, as the check's header names the file.
    static std::string fileName(const std::filesystem::path& file);

    // At most `characters` user-perceived characters; a longer text is cut there and ends in "…".
    static std::string cut(std::string_view text, std::size_t characters);
    // "  … <left> more".
    static std::string moreLine(std::size_t left);
    // The distinct labels of the spans in plain ascending string order.
    static std::vector<std::string> sortedLabels(const std::vector<SpeakerSpan>& spans);
    static std::string joined(const std::vector<std::string>& items, std::string_view separator);
    // printf-style formatting into a string.
    static std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace mirelo::detail
