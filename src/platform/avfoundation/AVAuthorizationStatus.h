#pragma once

namespace platform::avfoundation {

// Whether the process may use a kind of capture device.
enum class AVAuthorizationStatus { notDetermined, restricted, denied, authorized };

}  // namespace platform::avfoundation
