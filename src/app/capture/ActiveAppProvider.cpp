#include "app/capture/ActiveAppProvider.h"

#include "platform/appkit/NSWorkspace.h"

namespace mirelo::ActiveAppProvider {

ActiveAppContext current() {
    ActiveAppContext context;
    if (auto app = platform::appkit::NSWorkspace::frontmostApplication()) {
        context.appName = app->localizedName;
        context.bundleID = app->bundleIdentifier;
    }
    context.capturedAt = platform::foundation::Date::now();
    return context;
}

}  // namespace mirelo::ActiveAppProvider
