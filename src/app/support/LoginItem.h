#pragma once

#include "platform/servicemanagement/SMAppService.h"

namespace mirelo {

// Opening at login, switched by the popover's banner and the settings window.
class LoginItem {
public:
    // Registers or unregisters the login item as asked; true on success and when nothing had
    // to change (logging "login item: enabled" or "login item: disabled" either way), false
    // when the change failed (logging "login item: failed to enable — <reason>").
    static bool setEnabled(bool enabled);
    static bool setEnabled(bool enabled, const platform::servicemanagement::SMAppService& service);
};

}  // namespace mirelo
