#pragma once

#include <filesystem>
#include <string>

#include "platform/foundation/Date.h"

namespace mirelo::detail {

// Keeps a user's file that loaded with loss before anything replaces it: a copy beside it
// named "<name>.corrupt-<UTC yyyyMMdd'T'HHmmss'Z'>" ("-2", "-3", ... added when that name is
// taken, so an earlier copy is never overwritten).
class CorruptCopy {
public:
    enum class Outcome { copied, sourceGone, failed };

    static CorruptCopy make(const std::filesystem::path& file, platform::foundation::Date now);

    Outcome outcome = Outcome::failed;
    std::filesystem::path copy;  // the copy's path when `copied`
    std::string error;           // the reason when `failed`
};

}  // namespace mirelo::detail
