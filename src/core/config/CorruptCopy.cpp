#include "core/config/CorruptCopy.h"

#include <cerrno>
#include <system_error>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::FileError;
using platform::foundation::FileIO;

std::filesystem::path CorruptCopy::path(const std::filesystem::path& file, Date moment) {
    std::filesystem::path copy = file;
    copy += ".corrupt-" + DateFormatter::format(moment, "yyyyMMdd'T'HHmmss'Z'", "UTC");
    return copy;
}

std::filesystem::path CorruptCopy::make(const std::filesystem::path& file, Date moment, std::string_view area,
                                        std::string_view reason, Then then, const Log& log) {
    const std::filesystem::path first = path(file, moment);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::filesystem::path candidate = first;
        if (attempt > 1) {
            candidate += "-";
            candidate += std::to_string(attempt);
        }
        std::error_code error;
        // Without overwrite options the copy fails on an existing name rather than replacing it.
        std::filesystem::copy_file(file, candidate, std::filesystem::copy_options::none, error);
        if (error == std::errc::file_exists) continue;
        if (error) throw FileError("keep a copy of", file, error.value());
        if (log)
            log(std::string(area) + ": " + file.filename().string() + " could not be read in full (" +
                std::string(reason) + "); kept the original as " + candidate.filename().string() +
                (then == Then::removing ? " before removing it" : " before replacing it"));
        return candidate;
    }
    throw FileError("keep a copy of", file, EEXIST);
}

std::optional<std::filesystem::path> CorruptCopy::keepAside(const std::filesystem::path& file, const LossOf& lossOf,
                                                            const Clock& now, std::string_view area, Then then,
                                                            const Log& log, std::string* lossReason) {
    const auto existing = FileIO::readIfExists(file);
    if (!existing || !lossOf) return std::nullopt;
    const auto reason = lossOf(*existing);
    if (!reason) return std::nullopt;
    if (lossReason) *lossReason = *reason;
    return make(file, now ? now() : Date::now(), area, *reason, then, log);
}

std::optional<std::filesystem::path> CorruptCopy::replace(const std::filesystem::path& file, std::string_view bytes,
                                                          const LossOf& lossOf, const Clock& now, std::string_view area,
                                                          const Log& log, std::string* lossReason) {
    auto copy = keepAside(file, lossOf, now, area, Then::replacing, log, lossReason);
    FileIO::writeAtomically(file, bytes);
    return copy;
}

std::optional<std::filesystem::path> CorruptCopy::remove(const std::filesystem::path& file, const LossOf& lossOf,
                                                         const Clock& now, std::string_view area, const Log& log,
                                                         std::string* lossReason) {
    auto copy = keepAside(file, lossOf, now, area, Then::removing, log, lossReason);
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error) throw FileError("remove", file, error.value());
    return copy;
}

}  // namespace mirelo
