/*
 * Chooses a recording input by running down a fixed list of preferences, and answers related
 * questions about devices from their names, UIDs, transport and rate. The choice first narrows the
 * devices to the available ones, and every later step looks only at those, so an excluded device
 * cannot return through the override, the call or the favourites. A preference that names an
 * unavailable device is passed over and the next one is tried. Whether a device counts as built in
 * is judged from its name alone.
 */
#include "core/audio/InputSelection.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

// Returns a pointer into the caller's device list, valid only as long as that list; null means the
// UID is not available.
const AudioInputCandidate* findUID(const std::vector<const AudioInputCandidate*>& available, std::string_view uid) {
    for (const auto* candidate : available)
        if (candidate->uid == uid) return candidate;
    return nullptr;
}

// Splits at colons and drops empty pieces: "a::b:" gives "a" and "b", while an empty text or one
// of colons alone gives no pieces.
std::vector<std::string> piecesOf(std::string_view uid) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= uid.size()) {
        const size_t colon = uid.find(':', start);
        const size_t end = colon == std::string_view::npos ? uid.size() : colon;
        if (end > start) pieces.emplace_back(uid.substr(start, end - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return pieces;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) { return Text::caseFolded(a) == Text::caseFolded(b); }

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    return Text::caseFolded(text).find(Text::caseFolded(part)) != std::string::npos;
}

std::optional<std::string> nonEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::optional<AudioInputCandidate> InputSelection::resolve(const std::vector<AudioInputCandidate>& devices,
                                                           const std::vector<std::string>& favorites,
                                                           const std::optional<std::string>& override,
                                                           const std::vector<std::string>& callDeviceUIDs,
                                                           const std::set<std::string>& excluding) {
    // Holds pointers to the elements of devices, in their order, to avoid copying; only the device
    // finally chosen is copied out.
    std::vector<const AudioInputCandidate*> available;
    for (const auto& device : devices)
        if (!excluding.contains(device.uid)) available.push_back(&device);
    if (available.empty()) return std::nullopt;

    if (override)
        if (const auto* chosen = findUID(available, *override)) return *chosen;

    for (const auto& uid : callDeviceUIDs)
        if (const auto* chosen = findUID(available, uid)) return *chosen;

    // Follows the order of favorites, not of devices, so the user's ranking decides between
    // several connected ones.
    std::vector<const AudioInputCandidate*> connectedFavorites;
    for (const auto& uid : favorites)
        if (const auto* favorite = findUID(available, uid)) connectedFavorites.push_back(favorite);
    if (!connectedFavorites.empty()) {
        // With a built-in microphone ranked first and a USB one second, both connected, the USB
        // one wins. The built-in favourite is used only when no other favourite is connected.
        for (const auto* favorite : connectedFavorites)
            if (!isBuiltInName(favorite->name)) return *favorite;
        return *connectedFavorites.front();
    }

    const auto defaultDevice =
        std::find_if(available.begin(), available.end(), [](const auto* c) { return c->isSystemDefault; });
    // A built-in default is held back here so that the next loop can find an external device
    // first; it gets its turn after that.
    if (defaultDevice != available.end() && !isBuiltInName((*defaultDevice)->name)) return **defaultDevice;

    for (const auto* candidate : available)
        if (!isBuiltInName(candidate->name)) return *candidate;

    // From here on every available device has a built-in name, so the default flag decides, then
    // list order.
    if (defaultDevice != available.end()) return **defaultDevice;
    return *available.front();
}

bool InputSelection::isBuiltInName(std::string_view name) {
    const std::string lower = Text::lowercased(name);
    for (const char* marker : {"macbook", "built-in", "built in"})
        if (lower.find(marker) != std::string::npos) return true;
    return false;
}

std::optional<std::string> InputSelection::aggregateOwning(std::string_view deadUID,
                                                           const std::vector<AggregateFacts>& aggregates) {
    for (const auto& aggregate : aggregates) {
        // An aggregate may be the dead device itself, and must not be offered as its own owner.
        if (aggregate.uid == deadUID) continue;
        if (std::find(aggregate.subDeviceUIDs.begin(), aggregate.subDeviceUIDs.end(), deadUID) !=
            aggregate.subDeviceUIDs.end())
            return aggregate.uid;
    }
    return std::nullopt;
}

// The upper bound is inclusive: 16000 and 24000 Hz on a USB input give true, 44100 and 0 give
// false. Bluetooth gives false at any rate, as headset microphones commonly run this low in normal
// use.
bool InputSelection::looksVoiceProcessed(Transport transport, double sampleRate) {
    if (transport != Transport::builtIn && transport != Transport::usb) return false;
    return sampleRate > 0 && sampleRate <= voiceProcessingSampleRate;  // NaN fails both
}

std::optional<std::string> InputSelection::rememberedName(std::string_view uid) {
    if (uid == "BuiltInMicrophoneDevice") return "MacBook Pro Microphone";
    const auto pieces = piecesOf(uid);
    if (pieces.empty()) return std::nullopt;

    // With at least four pieces the second is read as manufacturer and the third as product.
    // "AppleUSBAudioEngine:Acme:Desk Mic:12:1" gives "Acme Desk Mic".
    if (pieces.front() == "AppleUSBAudioEngine" && pieces.size() >= 4) {
        const std::string manufacturer = Text::trimmed(pieces[1]);
        const std::string product = Text::trimmed(pieces[2]);
        if (equalIgnoringCase(manufacturer, "Unknown Manufacturer")) return nonEmpty(product);
        if (product.empty()) return nonEmpty(manufacturer);
        // Avoids saying the maker twice: manufacturer "Acme" with product "ACME Desk Mic" gives
        // just "ACME Desk Mic", as the comparison ignores case.
        if (manufacturer.empty() || containsIgnoringCase(product, manufacturer)) return product;
        return manufacturer + " " + product;
    }
    // Other UIDs are named by their last piece, so "x:Desk Mic" gives "Desk Mic" and a UID without
    // colons gives itself, trimmed.
    return nonEmpty(Text::trimmed(pieces.back()));
}

}  // namespace mirelo
