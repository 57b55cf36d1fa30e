#pragma once

#include <string>
#include <vector>

#include "app/intents/SessionProfileEntity.h"
#include "core/sessions/SessionProfile.h"
#include "platform/foundation/Environment.h"

namespace mirelo {

// Finds the session profiles the intents offer. Every query reads the settings and the
// knowledge root's routing.json afresh (nothing is cached): the settings from their usual
// place (the defaults when they are missing or cannot be read), then routing.json of the
// configured knowledge root (the seed when it is missing). Only reads files, writes nothing
// and logs nothing, so it runs on any thread and in a verb that only reads.
class SessionProfileQuery {
public:
    explicit SessionProfileQuery(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());

    // The profiles whose identifier is in `ids` (exact comparison), in routing.json's order.
    std::vector<SessionProfileEntity> entities(const std::vector<std::string>& ids) const;
    // Every profile, in routing.json's order.
    std::vector<SessionProfileEntity> suggestedEntities() const;

    // The profile list both use. Throws ConfigStoreError for an undecodable settings file
    // named by MIRELO_CONFIG (the program stops on it), and SessionIntentError
    // (routingUnreadable) for a routing.json that is there but does not load in full; every
    // other failure reads defaults.
    std::vector<SessionProfile> profiles() const;

private:
    const platform::foundation::Environment& env_;
};

}  // namespace mirelo
