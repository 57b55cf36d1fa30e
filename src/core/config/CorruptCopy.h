#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace mirelo {

// A file the user owns that loaded with loss (not JSON, a section or list that fell back to
// its default, an element that could not be read) is never silently replaced: before the
// first write over it, its original is copied beside it as
// "<name>.corrupt-<yyyyMMdd'T'HHmmss'Z'>" (the moment in UTC), and one line is logged.
class CorruptCopy {
public:
    using Log = std::function<void(std::string)>;

    // The name of the copy for the given moment, beside the file.
    static std::filesystem::path path(const std::filesystem::path& file, platform::foundation::Date moment);

    // Copies the file (bytes and permissions) under that name; when the name is already taken,
    // "-2", "-3", ... are appended, so no earlier copy is overwritten. Logs
    // "<area>: <name> could not be read in full (<reason>); kept the original as <copy> before replacing it"
    // and returns the copy's path. Throws FileError when the copy cannot be made.
    static std::filesystem::path make(const std::filesystem::path& file, platform::foundation::Date moment,
                                      std::string_view area, std::string_view reason, const Log& log);
};

}  // namespace mirelo
