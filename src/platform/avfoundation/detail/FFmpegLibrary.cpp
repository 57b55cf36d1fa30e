/*
 * Sets FFmpeg's process-wide log level to quiet once, however many threads or callers ask for it.
 */
#include "platform/avfoundation/detail/FFmpegLibrary.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace platform::avfoundation::detail {

void prepareFFmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace platform::avfoundation::detail
