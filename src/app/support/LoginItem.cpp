#include "app/support/LoginItem.h"

#include <string>

#include "engine/support/Log.h"
#include "platform/servicemanagement/SMAppServiceError.h"

namespace mirelo {

using platform::servicemanagement::SMAppService;

bool LoginItem::setEnabled(bool enabled) { return setEnabled(enabled, SMAppService::mainApp()); }

bool LoginItem::setEnabled(bool enabled, const SMAppService& service) {
    const std::string verb = enabled ? "enable" : "disable";
    try {
        const bool isEnabled = service.status() == SMAppService::Status::enabled;
        if (enabled && !isEnabled) service.registerService();
        if (!enabled && isEnabled) service.unregisterService();
    } catch (const platform::servicemanagement::SMAppServiceError& error) {
        Log::write("login item: failed to " + verb + " \u2014 " + error.what());
        return false;
    }
    Log::write("login item: " + verb + "d");
    return true;
}

}  // namespace mirelo
