// Input favourites and the input override, as the settings window edits them.
#include <algorithm>
#include <map>

#include "app/capture/AudioInputDevices.h"
#include "app/controller/AppController.h"
#include "core/audio/InputSelection.h"

namespace mirelo {

namespace {

// Shown for a favourite that is not connected and whose name neither the config nor InputSelection
// can supply.
constexpr const char* fallbackFavoriteName = "Favorite microphone";

}  // namespace

// Works on a copy of the name map and saves it at most once, and only if a connected favourite's
// name is new or has changed. Without that check every listing that queries the devices would
// write the config. Names of favourites that are not connected stay as they were.
void AppController::cacheFavoriteInputNames(const std::vector<AudioInputDevice>& devices) {
    const auto& favorites = config_.favoriteInputUIDs;
    if (favorites.empty()) return;
    auto names = config_.favoriteInputNamesByUID;
    bool stored = false;
    for (const auto& device : devices) {
        if (std::find(favorites.begin(), favorites.end(), device.uid) == favorites.end()) continue;
        const auto known = names.find(device.uid);
        if (known != names.end() && known->second == device.name) continue;
        names[device.uid] = device.name;
        stored = true;
    }
    if (!stored) return;
    AppConfig changed = config_;
    changed.favoriteInputNamesByUID = std::move(names);
    setConfig(std::move(changed));
}

// Gives one row per favourite, in the order of the config. A caller's list is taken as it is and
// no names are cached from it; an empty list still counts as given, so every favourite then shows
// as not connected. Only nullopt makes this query the devices, and that path may change the
// config.
std::vector<FavoriteInputChoice> AppController::favoriteInputs(
    const std::optional<std::vector<AudioInputDevice>>& connectedDevices) {
    std::vector<AudioInputDevice> devices;
    if (connectedDevices) {
        devices = *connectedDevices;
    } else {
        devices = AudioInputDevices::selectable(*options_.environment);
        cacheFavoriteInputNames(devices);
    }
    std::map<std::string, AudioInputDevice> byUID;
    for (const auto& device : devices) byUID.emplace(device.uid, device);  // a repeated UID: the first

    std::vector<FavoriteInputChoice> rows;
    for (const auto& uid : config_.favoriteInputUIDs) {
        const auto connected = byUID.find(uid);
        if (connected != byUID.end()) {
            rows.push_back({uid, connected->second.name, connected->second});
            continue;
        }
        std::string name = fallbackFavoriteName;
        // The name saved in the config comes first, then the one InputSelection remembers, then
        // the fallback.
        if (const auto stored = config_.favoriteInputNamesByUID.find(uid); stored != config_.favoriteInputNamesByUID.end())
            name = stored->second;
        else if (auto remembered = InputSelection::rememberedName(uid))
            name = std::move(*remembered);
        rows.push_back({uid, std::move(name), std::nullopt});
    }
    return rows;
}

std::optional<AudioInputDevice> AppController::resolvedInput() const {
    return AudioInputDevices::resolve(config_.favoriteInputUIDs, config_.overrideInputUID, {}, {}, *options_.environment);
}

// nullopt clears the override. The favourites stay untouched either way, and resolvedInput()
// passes both on.
void AppController::setInputOverride(const std::optional<std::string>& uid) {
    AppConfig changed = config_;
    changed.overrideInputUID = uid;
    setConfig(std::move(changed));
    log("input override = " + (uid ? *uid : std::string("(cleared \u2014 using favorites)")));
}

void AppController::toggleFavoriteInput(const std::string& uid) {
    AppConfig changed = config_;
    auto& favorites = changed.favoriteInputUIDs;
    const auto present = std::find(favorites.begin(), favorites.end(), uid);
    if (present != favorites.end()) {
        favorites.erase(present);
        setConfig(changed);
        changed.favoriteInputNamesByUID.erase(uid);
        setConfig(std::move(changed));
        return;
    }
    favorites.push_back(uid);
    // Passes a copy, since `changed` is still needed for the name below.
    setConfig(changed);
    // Every input, also those not offered for selection.
    const auto devices = AudioInputDevices::all(*options_.environment);
    const auto device = std::find_if(devices.begin(), devices.end(), [&](const auto& d) { return d.uid == uid; });
    // An input that is not connected stays a favourite without a stored name.
    // cacheFavoriteInputNames() fills it in once a listing finds the device.
    if (device == devices.end()) return;
    changed.favoriteInputNamesByUID[uid] = device->name;
    setConfig(std::move(changed));
}

// Shifts a favourite by `offset` places, negative towards the front. An unknown UID or a target
// outside the list changes nothing.
void AppController::moveFavoriteInput(const std::string& uid, int offset) {
    AppConfig changed = config_;
    auto& favorites = changed.favoriteInputUIDs;
    const auto present = std::find(favorites.begin(), favorites.end(), uid);
    if (present == favorites.end()) return;
    const auto target = (present - favorites.begin()) + static_cast<std::ptrdiff_t>(offset);
    if (target < 0 || target >= static_cast<std::ptrdiff_t>(favorites.size())) return;  // no wrap, no clamp
    favorites.erase(present);
    setConfig(changed);
    // The target was worked out before the erase and is the final index. In [A, B, C], moving A by
    // 1 gives target 1; [B, C] becomes [B, A, C]. Moving A by 2 inserts at the end of the
    // shortened list, the furthest the range check allows.
    favorites.insert(favorites.begin() + target, uid);
    setConfig(std::move(changed));
}

}  // namespace mirelo
