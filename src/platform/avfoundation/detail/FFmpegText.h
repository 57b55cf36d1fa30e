#pragma once

#include <string>

namespace platform::avfoundation::detail {

// FFmpeg's text for one of its error numbers.
std::string ffmpegErrorText(int error);

}  // namespace platform::avfoundation::detail
