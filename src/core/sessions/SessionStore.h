#pragma once

#include <filesystem>
#include <optional>

#include "core/sessions/ActiveSession.h"

namespace mirelo {

// session.json: the current session, kept across quits and relaunches. Written pretty-printed
// with sorted keys and replaced atomically.
class SessionStore {
public:
    explicit SessionStore(const std::filesystem::path& directory) : url(directory / "session.json") {}

    // The stored session; none when the file is missing, unreadable or does not decode.
    std::optional<ActiveSession> load() const;
    // Creates the folder (and its parents) and replaces the file. Throws the file system's
    // error (FileError, std::filesystem::filesystem_error).
    void save(const ActiveSession& session) const;
    // Removes the file; every failure (a missing file too) is ignored.
    void clear() const;

    std::filesystem::path url;
};

}  // namespace mirelo
