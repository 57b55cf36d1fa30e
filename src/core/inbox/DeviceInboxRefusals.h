#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// The device-inbox files refused so far, remembered across launches so that each is named
// once. A refusal is remembered for the file as it stands: its capture's id (or, for a file of
// no capture, its name) with its size, modification time and file number, so a file that is
// replaced or changed, or another file of the same id, is looked at afresh. Entries written
// without the file number (by earlier versions) still hold for the file they describe. Entries of files that are gone or changed are dropped at the next
// full look at the inbox. Kept in the user defaults under one key, read once; when the defaults
// cannot be written the refusals still hold until the process ends. Used on its owner's thread.
class DeviceInboxRefusals {
public:
    DeviceInboxRefusals(platform::foundation::UserDefaults& defaults, std::string key);

    // What a refusal of `file` is remembered by: "<capture id> <size> <time> <inode>", or for a
    // file of no capture "name:<its name's bytes in hex> <size> <time> <inode>". Empty when the
    // file cannot be looked at (nothing is then remembered).
    static std::string fingerprint(const std::filesystem::path& file,
                                   const std::optional<platform::foundation::Uuid>& capture);

    bool remembers(const std::string& fingerprint) const;
    void remember(const std::string& fingerprint);
    // Forgets every refusal whose fingerprint is not among `present`: the fingerprints of all
    // the files a full look at the inbox found.
    void keepOnly(const std::unordered_set<std::string>& present);

private:
    void save();

    platform::foundation::UserDefaults& defaults_;
    std::string key_;
    std::vector<std::string> entries_;
};

}  // namespace mirelo
