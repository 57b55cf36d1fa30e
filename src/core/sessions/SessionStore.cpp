#include "core/sessions/SessionStore.h"

#include <stdexcept>

#include "platform/foundation/FileIO.h"

namespace mirelo {

using platform::foundation::FileIO;
using platform::foundation::JsonText;

std::optional<ActiveSession> SessionStore::load() const {
    try {
        const auto text = FileIO::readIfExists(url);
        if (!text) return std::nullopt;
        const auto json = JsonText::tryParse(*text);
        if (!json) return std::nullopt;
        return ActiveSession::fromJson(*json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void SessionStore::save(const ActiveSession& session) const {
    std::filesystem::create_directories(url.parent_path());
    FileIO::writeAtomically(url, JsonText::write(session.toJson(), {.pretty = true}));
}

void SessionStore::clear() const {
    std::error_code ignored;
    std::filesystem::remove(url, ignored);
}

}  // namespace mirelo
