#include "app/controller/AppController.h"

#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"

namespace mirelo {

void AppController::followKnowledgeRoot(const AppConfig& previous) {
    const auto& env = *options_.environment;
    const std::string root = Locations::expand(config_.destinations.knowledgeRoot, env);
    if (root == Locations::expand(previous.destinations.knowledgeRoot, env)) return;
    // Read only, as a first read of that root's file: the next routing change is what saves
    // routing.json under the new root.
    routingReadBack_.forget();
    readRouting(RoutingStore(root, [this](std::string line) { log(line); }), false);
}

}  // namespace mirelo
