#include "app/intents/SessionProfileQuery.h"

#include <algorithm>

#include "core/config/ConfigStore.h"
#include "core/config/ConfigStoreError.h"
#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "engine/support/Log.h"

namespace mirelo {

namespace {

void logLine(std::string line) { Log::write(line); }

SessionProfileEntity entityOf(const SessionProfile& profile) { return {profile.id, profile.name}; }

}  // namespace

SessionProfileQuery::SessionProfileQuery(const platform::foundation::Environment& env) : env_(env) {}

std::vector<SessionProfile> SessionProfileQuery::profiles() const {
    AppConfig config = AppConfig::defaultConfig();
    try {
        config = ConfigStore(std::nullopt, env_, logLine).load();
    } catch (const ConfigStoreError&) {
        throw;
    } catch (const std::exception&) {
    }
    const std::filesystem::path root = Locations::expand(config.destinations.knowledgeRoot, env_);
    return RoutingStore(root, logLine).loadOrSeed().sessions;
}

std::vector<SessionProfileEntity> SessionProfileQuery::entities(const std::vector<std::string>& ids) const {
    std::vector<SessionProfileEntity> found;
    for (const auto& profile : profiles())
        if (std::find(ids.begin(), ids.end(), profile.id) != ids.end()) found.push_back(entityOf(profile));
    return found;
}

std::vector<SessionProfileEntity> SessionProfileQuery::suggestedEntities() const {
    std::vector<SessionProfileEntity> all;
    for (const auto& profile : profiles()) all.push_back(entityOf(profile));
    return all;
}

}  // namespace mirelo
