/*
 * Copies a file beside itself under a time-stamped name and reports file system failures through
 * the outcome instead of throwing them.
 */
#include "engine/history/detail/CorruptCopy.h"

#include <system_error>

#include "platform/foundation/DateFormatter.h"

namespace mirelo::detail {

CorruptCopy CorruptCopy::make(const std::filesystem::path& file, platform::foundation::Date now) {
    CorruptCopy result;
    std::error_code error;
    // Looks at the link itself, so a link whose target is gone still counts as present; the copy
    // then fails and the outcome is `failed`, not `sourceGone`.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        result.outcome = Outcome::sourceGone;
        return result;
    }
    const std::string base =
        file.filename().string() + ".corrupt-" +
        platform::foundation::DateFormatter::format(now, "yyyyMMdd'T'HHmmss'Z'", "UTC");
    // The first try uses the plain name, the second adds "-2", and the last adds "-100".
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::filesystem::path target =
            file.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
        error.clear();
        // Without overwrite options, copy_file refuses a target that already exists.
        if (std::filesystem::copy_file(file, target, std::filesystem::copy_options::none, error)) {
            result.outcome = Outcome::copied;
            result.copy = target;
            return result;
        }
        // Only a taken name is worth another try; a full disk or a denied folder would fail the
        // same way under the next name.
        if (error != std::errc::file_exists) break;
    }
    result.outcome = Outcome::failed;
    result.error = error ? error.message() : "no free name for the copy";
    return result;
}

}  // namespace mirelo::detail
