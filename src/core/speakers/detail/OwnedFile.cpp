#include "core/speakers/detail/OwnedFile.h"

#include <exception>
#include <system_error>

#include "core/config/CorruptCopy.h"
#include "platform/foundation/FileIO.h"

namespace mirelo::detail {

using platform::foundation::Date;
using platform::foundation::FileIO;

OwnedFile::OwnedFile(std::filesystem::path url, std::string area, LogSink log, Clock now)
    : url_(std::move(url)), area_(std::move(area)), log_(std::move(log)), now_(std::move(now)) {}

std::optional<std::string> OwnedFile::read() {
    try {
        return FileIO::readIfExists(url_);
    } catch (const std::exception& error) {
        markLoss(error.what());
        return std::nullopt;
    }
}

void OwnedFile::markLoss(std::string reason) { lossReason_ = std::move(reason); }

bool OwnedFile::write(std::string_view bytes) {
    if (lossReason_) {
        std::error_code missing;
        if (std::filesystem::exists(url_, missing)) {
            try {
                CorruptCopy::make(url_, now(), area_, *lossReason_, log_);
            } catch (const std::exception& error) {
                log(area_ + ": " + url_.filename().string() + " could not be read in full nor copied aside (" +
                    error.what() + "); not saving over it");
                return false;
            }
        }
        lossReason_.reset();
    }
    try {
        FileIO::writeAtomically(url_, bytes);
        return true;
    } catch (const std::exception& error) {
        logSaveFailure(error.what());
        return false;
    }
}

void OwnedFile::logSaveFailure(std::string_view reason) const {
    log(area_ + ": could not save " + url_.filename().string() + " (" + std::string(reason) + ")");
}

void OwnedFile::log(std::string line) const {
    if (log_) log_(std::move(line));
}

Date OwnedFile::now() const { return now_ ? now_() : Date::now(); }

}  // namespace mirelo::detail
