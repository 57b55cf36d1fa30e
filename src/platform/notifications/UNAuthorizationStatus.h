#pragma once

namespace platform::notifications {

// Whether the application may post notifications.
enum class UNAuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

}  // namespace platform::notifications
