/*
 * Turns an FFmpeg error number into text, using a zero-filled local buffer that av_strerror writes
 * into.
 */
#include "platform/avfoundation/detail/FFmpegText.h"

extern "C" {
#include <libavutil/error.h>
}

namespace platform::avfoundation::detail {

std::string ffmpegErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

}  // namespace platform::avfoundation::detail
