/*
 * Each function edits a copy and passes it on in one call, so if `edit` throws, the setter is not
 * reached and the controller's record stays unchanged.
 */
#include "app/settings/detail/FieldEdit.h"

#include "app/controller/AppController.h"

namespace mirelo::detail {

void editConfig(AppController& controller, const std::function<void(AppConfig&)>& edit) {
    AppConfig config = controller.config();
    edit(config);
    controller.setConfig(std::move(config));
}

void editRouting(AppController& controller, const std::function<void(RoutingConfig&)>& edit) {
    RoutingConfig routing = controller.routing();
    edit(routing);
    controller.setRouting(std::move(routing));
}

}  // namespace mirelo::detail
