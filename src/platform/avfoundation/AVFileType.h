#pragma once

namespace platform::avfoundation {

// The container an asset writer produces. Only Core Audio Format files are written.
enum class AVFileType { caf };

}  // namespace platform::avfoundation
