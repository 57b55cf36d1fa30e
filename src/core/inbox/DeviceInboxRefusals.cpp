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
    // The file itself too: two files of one capture's id, of one size and written within the
    // clock's tick, are two files.
    return owner + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_ino);
}

namespace {

// A fingerprint as earlier versions wrote it: without the file's number at the end.
std::string inboxRefusalsEarlierForm(const std::string& fingerprint) {
    const auto last = fingerprint.rfind(' ');
    const auto first = fingerprint.find(' ');
    if (last == std::string::npos || last == first || fingerprint.find(' ', first + 1) == last) return fingerprint;
    return fingerprint.substr(0, last);
}

}  // namespace

bool DeviceInboxRefusals::remembers(const std::string& fingerprint) const {
    if (fingerprint.empty()) return false;
    const std::string earlier = inboxRefusalsEarlierForm(fingerprint);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::string& entry) { return entry == fingerprint || entry == earlier; });
}

void DeviceInboxRefusals::remember(const std::string& fingerprint) {
    if (fingerprint.empty() || remembers(fingerprint)) return;
    entries_.push_back(fingerprint);
    save();
}

void DeviceInboxRefusals::keepOnly(const std::unordered_set<std::string>& present) {
    std::unordered_set<std::string> earlier;
    for (const std::string& fingerprint : present) earlier.insert(inboxRefusalsEarlierForm(fingerprint));
    if (std::erase_if(entries_, [&](const std::string& entry) { return !present.contains(entry) && !earlier.contains(entry); }) > 0)
        save();
}

void DeviceInboxRefusals::save() {
    try {
        defaults_.setStringArray(key_, entries_);
    } catch (const std::exception&) {
        // Not remembered on disk: this run keeps them, the next launch names them again.
    }
}

}  // namespace mirelo
