#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace aurivox::detail {

// A kernel setting exposed as a file (/proc, /sys) read as text: the bytes up to the first
// zero byte, invalid UTF-8 replaced, without the line feed that ends such files. None when
// the file cannot be read or holds nothing.
std::optional<std::string> readKernelSetting(const std::filesystem::path& file);

}  // namespace aurivox::detail
