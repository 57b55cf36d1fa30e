/*
 * Forwards the static calls to one process-wide LogWriter whose path is worked out once.
 */
#include "engine/support/Log.h"

#include <system_error>

#include "engine/support/LogWriter.h"

namespace mirelo {
namespace {

LogWriter& writer() {
    // Built by the first write or flush; the language guards a local static's initialisation, so
    // racing threads share one writer.
    static LogWriter instance(Log::fileURL());
    return instance;
}

}  // namespace

const std::filesystem::path& Log::fileURL() {
    static const std::filesystem::path file = [] {
        auto path = LogWriter::defaultLocation(platform::foundation::Environment::process());
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        return path;
    }();
    return file;
}

void Log::write(std::string_view message) { writer().write(message); }

void Log::flush() { writer().flush(); }

}  // namespace mirelo
