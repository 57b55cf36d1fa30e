#include "core/inbox/DeviceInboxRefusals.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

namespace mirelo {

DeviceInboxRefusals::DeviceInboxRefusals(platform::foundation::UserDefaults& defaults, std::string key)
    : defaults_(defaults), key_(std::move(key)), entries_(defaults_.stringArray(key_).value_or(std::vector<std::string>{})) {}

std::string DeviceInboxRefusals::fingerprint(const std::filesystem::path& file,
                                             const std::optional<platform::foundation::Uuid>& capture) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    std::string owner;
    if (capture) {
        owner = capture->string();
    } else {
        // Hex keeps a name of any bytes a valid text of the defaults file.
        static constexpr char digits[] = "0123456789abcdef";
        owner = "name:";
        for (const unsigned char byte : file.filename().string()) {
            owner += digits[byte >> 4];
            owner += digits[byte & 0xF];
        }
    }
    return owner + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

bool DeviceInboxRefusals::remembers(const std::string& fingerprint) const {
    return !fingerprint.empty() && std::find(entries_.begin(), entries_.end(), fingerprint) != entries_.end();
}

void DeviceInboxRefusals::remember(const std::string& fingerprint) {
    if (fingerprint.empty() || remembers(fingerprint)) return;
    entries_.push_back(fingerprint);
    save();
}

void DeviceInboxRefusals::keepOnly(const std::unordered_set<std::string>& present) {
    if (std::erase_if(entries_, [&](const std::string& entry) { return !present.contains(entry); }) > 0) save();
}

void DeviceInboxRefusals::save() {
    try {
        defaults_.setStringArray(key_, entries_);
    } catch (const std::exception&) {
        // Not remembered on disk: this run keeps them, the next launch names them again.
    }
}

}  // namespace mirelo
