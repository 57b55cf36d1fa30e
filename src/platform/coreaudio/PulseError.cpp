#include "platform/coreaudio/PulseError.h"

#include <pulse/def.h>
#include <pulse/error.h>

namespace platform::coreaudio {

const int PulseError::noSuchEntity = PA_ERR_NOENTITY;
const int PulseError::connectionRefused = PA_ERR_CONNECTIONREFUSED;
const int PulseError::unknown = PA_ERR_UNKNOWN;

PulseError::PulseError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}

std::string PulseError::text(int code) {
    const char* message = pa_strerror(code);
    return message ? message : "Unknown error code";
}

}  // namespace platform::coreaudio
