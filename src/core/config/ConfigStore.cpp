/*
 * Settles on one settings path at construction, then reads and writes AppConfig as JSON there.
 * load() decodes the bytes in place, or returns the defaults and tries to save them when there is
 * no file. save() hands the finished text to CorruptCopy::replace(), which examines the bytes in
 * place before writing. lossReason() applies the same decodeLoss check as save(), but writes
 * nothing.
 */
#include "core/config/ConfigStore.h"

#include <system_error>

#include "core/config/ConfigStoreError.h"
#include "core/config/CorruptCopy.h"
#include "core/config/detail/DecodeLoss.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/TildePath.h"

namespace mirelo {

using platform::foundation::Environment;
using platform::foundation::FileError;
using platform::foundation::FileIO;
using platform::foundation::Folders;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::JsonText;
using platform::foundation::TildePath;

namespace {

AppConfig decode(const std::string& bytes, std::vector<std::string>* unreadable = nullptr) {
    return AppConfig::fromJson(JsonText::parse(bytes), unreadable);
}


}  // namespace

ConfigStore::ConfigStore(std::optional<std::filesystem::path> url, const Environment& env, Log log, Clock now)
    : log_(std::move(log)), now_(std::move(now)) {
    // A given path wins even when MIRELO_CONFIG is set. isOverridden_ then stays false, so load()
    // reports a file that does not decode as a plain JsonError.
    if (url) {
        url_ = std::move(*url);
    } else if (auto value = env.nonEmpty("MIRELO_CONFIG")) {
        url_ = TildePath::expand(*value, env);
        isOverridden_ = true;
    } else {
        url_ = Folders::applicationSupport(env) / "Mirelo" / "config.json";
    }
}

AppConfig ConfigStore::load() const {
    std::error_code error;
    if (!std::filesystem::exists(url_, error)) {
        AppConfig config = AppConfig::defaultConfig();
        try {
            save(config);
        } catch (const std::exception&) {
            // The defaults still hold in memory; the next save tries again.
        }
        return config;
    }
    const std::string bytes = FileIO::read(url_);
    try {
        return decode(bytes);
    } catch (const JsonError& decoding) {
        if (isOverridden_) throw ConfigStoreError::overriddenFileUndecodable(url_, detail::jsonProblem(bytes, decoding));
        throw;
    }
}

std::optional<std::string> ConfigStore::lossReason() const {
    try {
        const auto existing = FileIO::readIfExists(url_);
        if (!existing) return std::nullopt;
        return detail::decodeLoss<AppConfig>(*existing);
    } catch (const std::exception& error) {
        // A failed read becomes the reason itself, so callers get text here where load() would
        // throw.
        return std::string(error.what());
    }
}

std::optional<std::filesystem::path> ConfigStore::save(const AppConfig& config) const {
    const auto folder = url_.parent_path();
    // A bare file name has no parent, so there is no folder to create. A folder that exists
    // already is not an error below.
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) throw FileError("create the folder", folder, error.value());
    }
    // The text is complete before the file is touched, so a failure while building it leaves the
    // old settings in place.
    const std::string text = JsonText::write(config.toJson(), {.pretty = true, .escapeSlashes = false});
    return CorruptCopy::replace(url_, text, detail::decodeLoss<AppConfig>, now_, "config", log_);
}

}  // namespace mirelo
