// routing.json edited by hand while the app runs: read again whenever it changed on disk.
#include "app/controller/AppController.h"

#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "platform/foundation/FileIO.h"

namespace mirelo {

namespace {

// The file's bytes, none when there is no file; unchanged knowledge when it cannot be read.
std::optional<std::optional<std::string>> routingBytes(const std::filesystem::path& file) {
    try {
        return platform::foundation::FileIO::readIfExists(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void AppController::noteRoutingOnDisk() {
    if (auto bytes = routingBytes(RoutingStore(knowledgeRoot()).fileURL())) routingOnDisk_ = std::move(*bytes);
}

void AppController::refreshRouting() {
    const RoutingStore store(knowledgeRoot(), [this](std::string line) { log(line); });
    const auto bytes = routingBytes(store.fileURL());
    if (!bytes || *bytes == routingOnDisk_) return;
    // Read as a start reads it (what does not decode takes its default; without a file, the
    // seed), but nothing is written: a root typed into the settings gets its file only with
    // the next change of a rule.
    RoutingConfig routing = store.loadOrSeed(false);
    routingOnDisk_ = *bytes;
    log("routing: " + store.fileURL().filename().string() + " changed on disk \u2014 read it again");
    if (routing != routing_) publish(routing_, std::move(routing));
}

}  // namespace mirelo
