#pragma once

#include <functional>

namespace mirelo {
class AppController;
struct AppConfig;
struct RoutingConfig;
}  // namespace mirelo

// One field's change to the settings or the routing record: the controller's current record,
// changed by `edit`, handed back whole (which saves it).
namespace mirelo::detail {

void editConfig(AppController& controller, const std::function<void(AppConfig&)>& edit);
void editRouting(AppController& controller, const std::function<void(RoutingConfig&)>& edit);

}  // namespace mirelo::detail
