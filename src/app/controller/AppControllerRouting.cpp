// routing.json as the user's file: read again while the app runs, a change that does not read
// in full never replaces the rules in force, and a rule changed in the settings is made on top
// of the file as it is, its damaged original kept aside first.
#include "app/controller/AppController.h"

#include "app/controller/detail/KeptAside.h"
#include "core/config/Locations.h"
#include "core/config/RoutingStore.h"
#include "core/config/detail/DecodeLoss.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;

void AppController::readRouting(const RoutingStore& store, bool saveSeed) {
    const std::string name = store.fileURL().filename().string();
    ReadBack::Outcome outcome;
    RoutingConfig read;
    try {
        const auto bytes = FileIO::readIfExists(store.fileURL());
        if (!routingReadBack_.changed(bytes)) return;
        auto reading = store.read(bytes, saveSeed);
        outcome = routingReadBack_.see(bytes, reading.loss);
        read = std::move(reading.config);
        if (!bytes && saveSeed) noteRoutingOnDisk();  // the seed just written is the app's own
    } catch (const std::exception& error) {
        outcome = routingReadBack_.seeUnreadable(error.what());
        if (outcome.take) read = store.read(std::nullopt, false).config;  // the seed, never written over it
    }
    if (outcome.notice) {
        // The words the verbs use for where the file goes wrong, and what that means here.
        const bool first = outcome.take;
        log("routing: " + name + " does not read in full (" + *outcome.notice + ") \u2014 " +
            (first ? "what could not be read is left at its defaults" : "the rules read before stay in force"));
        tell(name + " could not be read in full (" + *outcome.notice + "); " +
             (first ? "what could not be read is back to its defaults" : "the rules read before stay in force") +
             ", and nothing is written over the file until it reads again or a rule is changed in the settings: " +
             store.fileURL().string());
    } else if (outcome.take && !startingUp_) {
        log("routing: " + name + " changed on disk \u2014 read it again");
    }
    if (outcome.take && read != routing_) publish(routing_, std::move(read));
}

void AppController::refreshRouting() {
    readRouting(RoutingStore(knowledgeRoot(), [this](std::string line) { log(line); }), false);
}

void AppController::noteRoutingOnDisk() {
    try {
        routingReadBack_.wrote(FileIO::readIfExists(RoutingStore(knowledgeRoot()).fileURL()));
    } catch (const std::exception&) {
        routingReadBack_.forget();  // the next refresh reads it as a first read
    }
}

void AppController::setRouting(RoutingConfig routing) {
    // routing.json is the user's to edit while the app runs: the members this change touches
    // go on top of the file as it is now, so what was added there by hand stays. A file that
    // does not read in full adds nothing: the change is made on the rules in force, and the
    // file as it was is kept aside before it is written over.
    const RoutingStore store(knowledgeRoot());
    std::optional<std::string> onDisk;
    try {
        onDisk = FileIO::readIfExists(store.fileURL());
    } catch (const std::exception& error) {
        setLastError("routing.json could not be read (" + std::string(error.what()) + "); it was not changed.");
        return;
    }
    std::optional<std::string> loss;
    if (onDisk) {
        loss = detail::decodeLoss<RoutingConfig>(*onDisk);
        if (!loss) {
            Json merged = JsonText::parse(*onDisk);
            const Json before = routing_.toJson();
            const Json after = routing.toJson();
            for (const auto& member : after.items())
                if (!before.contains(member.key()) || before.at(member.key()) != member.value())
                    merged[member.key()] = member.value();
            routing = RoutingConfig::fromJson(merged);
        }
    }
    publish(routing_, std::move(routing));
    // The save keeps the original aside before it writes; the notice names the copy it made.
    std::optional<fs::path> copy;
    std::optional<std::string> failure;
    try {
        copy = saveRouting();
    } catch (...) {
        failure = shortError(std::current_exception());
    }
    if (!loss) return;
    std::string notice = "routing.json could not be read in full (" + *loss + ").";
    if (failure)
        notice += " It could not be saved (" + *failure + "), so it is left as it is.";
    else
        notice += detail::keptAside(copy);
    setLastError(notice);
}

std::optional<fs::path> AppController::saveRouting() {
    const RoutingStore store(knowledgeRoot(), [this](std::string line) { log(line); }, [this] { return now(); });
    try {
        const auto copy = store.save(routing_);
        noteRoutingOnDisk();
        return copy;
    } catch (...) {
        // Kept in memory until a later save; the file, left as it was, is not news.
        noteRoutingOnDisk();
        throw;
    }
}

std::vector<SessionProfile> AppController::sessionKinds() {
    // As the settings and routing files on disk hold them, read as everywhere else in the app:
    // a file that does not read in full leaves the kinds in force, so a running session keeps
    // its profile and the menus theirs.
    const fs::path root = Locations::expand(settingsOnDisk().destinations.knowledgeRoot, *options_.environment);
    if (root == knowledgeRoot()) {
        refreshRouting();
        return routing_.sessions;
    }
    return RoutingStore(root, [this](std::string line) { log(line); }).loadOrSeed().sessions;
}

}  // namespace mirelo
