/*
 * Copies a file that does not read in full beside itself before it is written over or removed.
 * replace() and remove() both begin with keptAsideOrSaid(), which wraps keepAside() and logs its
 * failures; keepAside() asks `lossOf` about the bytes and calls make() only when there is a
 * reason. An exception in that first half skips the write or removal, so the file stays in place.
 * The copies' names are the only record of their order: copiesOf() and make() both read it back
 * through corruptCopyOrder().
 */
#include "core/config/CorruptCopy.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"

namespace mirelo {

using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::FileError;
using platform::foundation::FileIO;

// The stamp has a fixed width and is in UTC, so sorting it as text sorts by time. It stops at
// whole seconds, so two copies can share one stamp, and make() then adds a number.
std::filesystem::path CorruptCopy::path(const std::filesystem::path& file, Date moment) {
    std::filesystem::path copy = file;
    copy += ".corrupt-" + DateFormatter::format(moment, "yyyyMMdd'T'HHmmss'Z'", "UTC");
    return copy;
}

namespace {

// Must stay the same text as in path(): copiesOf() and make() use its length to find where the
// stamp starts in a name.
constexpr std::string_view corruptCopyMarker = ".corrupt-";

// A copy's place in time from its name: the moment, then the number after it ("-2", ...).
std::pair<std::string, int> corruptCopyOrder(const std::string& name, std::size_t stampAt) {
    const std::string rest = name.substr(stampAt);
    const std::size_t dash = rest.find('-');
    // The stamp itself has no dash, so the first dash starts the number. A bare "<stamp>" counts
    // as 1 and "<stamp>-3" as 3.
    int number = 1;
    if (dash != std::string::npos) {
        try {
            number = std::stoi(rest.substr(dash + 1));
        } catch (const std::exception&) {
            // A tail that is no number, such as "-old", sorts before the unnumbered copy of the
            // same moment.
            number = 0;
        }
    }
    return {rest.substr(0, dash), number};
}

}  // namespace

std::vector<std::filesystem::path> CorruptCopy::copiesOf(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + std::string(corruptCopyMarker);
    std::vector<std::pair<std::pair<std::string, int>, std::filesystem::path>> found;
    std::error_code error;
    // A bare file name has no parent path; its copies lie in the current folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    // A folder that cannot be listed does not throw: the walk ends and the copies found so far,
    // perhaps none, are returned.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code kind;
        // is_regular_file() follows links, so a link to a regular file has to be ruled out
        // separately.
        if (!name.starts_with(prefix) || !entry->is_regular_file(kind) || entry->is_symlink(kind)) continue;
        found.push_back({corruptCopyOrder(name, prefix.size()), entry->path()});
    }
    // Sorts by stamp, then by number as an integer, so "-10" comes after "-9". make() relies on
    // the first copy being at index 0.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> copies;
    for (auto& [order, path] : found) copies.push_back(std::move(path));
    return copies;
}

std::filesystem::path CorruptCopy::make(const std::filesystem::path& file, Date moment, std::string_view area,
                                        std::string_view reason, Then then, const Log& log) {
    const std::string name = file.filename().string();
    const std::string what = std::string(area) + ": " + name + " could not be read in full (" + std::string(reason) + "); ";
    const std::string_view after = then == Then::removing ? " before removing it" : " before replacing it";
    const std::string bytes = FileIO::read(file);
    std::vector<std::filesystem::path> copies = copiesOf(file);
    // The same bytes are kept once: a save tried again over them, or the same damage again.
    for (const auto& copy : copies) {
        std::error_code error;
        // Comparing sizes first avoids reading copies that cannot match. `error` is tested after
        // the call has set it, so a copy whose size is unknown is skipped too.
        if (std::filesystem::file_size(copy, error) != bytes.size() || error) continue;
        try {
            if (FileIO::read(copy) != bytes) continue;
        } catch (const std::exception&) {
            // A copy that cannot be read does not count as holding the bytes; a new one is made
            // instead.
            continue;
        }
        if (log) log(what + "the original is kept already as " + copy.filename().string() + std::string(after));
        return copy;
    }
    const std::filesystem::path first = path(file, moment);
    // Numbered after every copy of the same moment, so that the names keep the copies' order
    // when one of them has given way.
    const std::string prefix = file.filename().string() + std::string(corruptCopyMarker);
    const std::string stamp = first.filename().string().substr(prefix.size());
    // With "<stamp>" and "<stamp>-3" present and "-2" gone, this ends at 3 and the new copy
    // becomes "-4". Reusing "-2" would sort the newest copy before an older one. With no copy of
    // this moment it stays 0, and the first attempt has no suffix.
    int numberedAfter = 0;
    for (const auto& copy : copies) {
        const auto [itsStamp, number] = corruptCopyOrder(copy.filename().string(), prefix.size());
        if (itsStamp == stamp) numberedAfter = std::max(numberedAfter, number);
    }
    std::optional<std::filesystem::path> made;
    for (int attempt = numberedAfter + 1; attempt < numberedAfter + 1000 && !made; ++attempt) {
        std::filesystem::path candidate = first;
        if (attempt > 1) {
            candidate += "-";
            candidate += std::to_string(attempt);
        }
        std::error_code error;
        // Without overwrite options the copy fails on an existing name rather than replacing it.
        std::filesystem::copy_file(file, candidate, std::filesystem::copy_options::none, error);
        // The name may have been taken since the folder was listed, so the next number is tried.
        // Any other error ends the search, because it is not about the name.
        if (error == std::errc::file_exists) continue;
        if (error) throw FileError("keep a copy of", file, error.value());
        made = candidate;
    }
    // Other errors have thrown already, so arriving here without a copy means that all 999 names
    // tried were taken.
    if (!made) throw FileError("keep a copy of", file, EEXIST);
    if (log) log(what + "kept the original as " + made->filename().string() + std::string(after));
    // Bounded: the first copy stays, the oldest of the others gives way.
    while (copies.size() + 1 > static_cast<std::size_t>(copiesAtMost) && copies.size() > 1) {
        // Index 0 is the first copy and is never dropped. `copies` was listed before the new copy
        // was made, so that one cannot be dropped either. With five listed, 5 + 1 exceeds the
        // limit of 5: the second oldest goes, and four plus the new one remain. Removing only now
        // means that a failed copy costs no earlier one.
        const std::filesystem::path dropped = copies[1];
        copies.erase(copies.begin() + 1);
        std::error_code error;
        // Failing to remove an old copy is not an error for the caller: the new copy exists, and
        // the surplus waits until another copy is made.
        if (!std::filesystem::remove(dropped, error) || error) break;
        if (log)
            log(std::string(area) + ": removed " + dropped.filename().string() + ", so that at most " +
                std::to_string(copiesAtMost) + " copies of " + name + " are kept (the first one stays)");
    }
    return *made;
}

std::optional<std::filesystem::path> CorruptCopy::keepAside(const std::filesystem::path& file, const LossOf& lossOf,
                                                            const Clock& now, std::string_view area, Then then,
                                                            const Log& log, std::string* lossReason) {
    const auto existing = FileIO::readIfExists(file);
    // The read comes before this test, so a file that cannot be read throws even when no `lossOf`
    // was given.
    if (!existing || !lossOf) return std::nullopt;
    const auto reason = lossOf(*existing);
    if (!reason) return std::nullopt;
    // Set before make() runs, so that the reason is known even if copying then fails;
    // keptAsideOrSaid() words its log line by it.
    if (lossReason) *lossReason = *reason;
    return make(file, now ? now() : Date::now(), area, *reason, then, log);
}

namespace {

// The first half of a write or a removal, with its failure said: nothing is done over a file
// whose damaged bytes could not be kept.
std::optional<std::filesystem::path> keptAsideOrSaid(const std::filesystem::path& file, const CorruptCopy::LossOf& lossOf,
                                                     const CorruptCopy::Clock& now, std::string_view area,
                                                     CorruptCopy::Then then, const CorruptCopy::Log& log,
                                                     std::string* lossReason) {
    // Still empty in the handler when the file could not be read, and filled when the copying
    // failed. The caller's `lossReason` is set only once a copy stands.
    std::string reason;
    try {
        auto copy = CorruptCopy::keepAside(file, lossOf, now, area, then, log, &reason);
        if (lossReason && copy) *lossReason = reason;
        return copy;
    } catch (const std::exception& error) {
        const std::string name = file.filename().string();
        const std::string done = then == CorruptCopy::Then::removing ? "not removing it" : "not saving over it";
        if (log)
            log(std::string(area) + ": " + name +
                (reason.empty() ? " could not be read (" + std::string(error.what()) + "); "
                                : " could not be read in full (" + reason + ") nor copied aside (" + error.what() + "); ") +
                done);
        throw;
    }
}

std::string keptCopyStays(const std::optional<std::filesystem::path>& copy) {
    return copy ? "; it stays as it is, and so does its copy " + copy->filename().string() : "";
}

}  // namespace

std::optional<std::filesystem::path> CorruptCopy::replace(const std::filesystem::path& file, std::string_view bytes,
                                                          const LossOf& lossOf, const Clock& now, std::string_view area,
                                                          const Log& log, std::string* lossReason) {
    // Must come before the write, which would destroy the bytes to be kept. If the write then
    // fails, the copy remains, and a retry over the same bytes finds it in make() instead of
    // adding another.
    auto copy = keptAsideOrSaid(file, lossOf, now, area, Then::replacing, log, lossReason);
    try {
        FileIO::writeAtomically(file, bytes);
    } catch (const std::exception& error) {
        if (log)
            log(std::string(area) + ": could not save " + file.filename().string() + " (" + error.what() + ")" +
                keptCopyStays(copy));
        throw;
    }
    return copy;
}

std::optional<std::filesystem::path> CorruptCopy::remove(const std::filesystem::path& file, const LossOf& lossOf,
                                                         const Clock& now, std::string_view area, const Log& log,
                                                         std::string* lossReason) {
    auto copy = keptAsideOrSaid(file, lossOf, now, area, Then::removing, log, lossReason);
    std::error_code error;
    // With an error code, removing a missing file returns false and sets no error, so it passes as
    // done.
    std::filesystem::remove(file, error);
    if (error) {
        // Built before logging so that the log line and the exception carry the same message.
        const FileError failure("remove", file, error.value());
        if (log)
            log(std::string(area) + ": could not remove " + file.filename().string() + " (" + failure.what() + ")" +
                keptCopyStays(copy));
        throw failure;
    }
    return copy;
}

}  // namespace mirelo
