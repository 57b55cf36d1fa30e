/*
 * Finds the session profiles by reading the settings for the knowledge root and then that root's
 * routing.json. The two entity queries cut the list from profiles() down to id and name, and they
 * throw whatever it throws.
 */
#include "app/intents/SessionProfileQuery.h"

#include <algorithm>

#include "core/config/ConfigStore.h"
#include "core/config/ConfigStoreError.h"
#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "app/intents/SessionIntentError.h"

namespace mirelo {

namespace {

SessionProfileEntity entityOf(const SessionProfile& profile) { return {profile.id, profile.name}; }

}  // namespace

SessionProfileQuery::SessionProfileQuery(const platform::foundation::Environment& env) : env_(env) {}

std::vector<SessionProfile> SessionProfileQuery::profiles() const {
    // Reading only: no settings or routing file is written, and nothing is logged (the log
    // would make the state folder).
    AppConfig config = AppConfig::defaultConfig();
    const ConfigStore settings(std::nullopt, env_);
    std::error_code error;
    // With the error code a path that cannot be examined gives false instead of throwing, and the
    // defaults stay.
    if (std::filesystem::exists(settings.url(), error)) {
        try {
            config = settings.load();
        } catch (const ConfigStoreError&) {
            // Passed on ahead of the general handler below, which drops the failure and leaves
            // config at its defaults.
            throw;
        } catch (const std::exception&) {
        }
    }
    const RoutingStore routing(Locations::expand(config.destinations.knowledgeRoot, env_));
    // Asked before loading, so that an unreadable file ends in an error here and never reaches
    // loadOrSeed().
    if (const auto reason = routing.unreadable())
        throw SessionIntentError::routingUnreadable(*reason, routing.fileURL().string());
    return routing.loadOrSeed(false).sessions;
}

std::vector<SessionProfileEntity> SessionProfileQuery::entities(const std::vector<std::string>& ids) const {
    std::vector<SessionProfileEntity> found;
    // Walking the profiles, not the ids, keeps the file's order: ids {b, x, b} against profiles a,
    // b give b once, and the unknown x adds nothing.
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
