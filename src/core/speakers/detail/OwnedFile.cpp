#include "core/speakers/detail/OwnedFile.h"

#include <exception>

#include "core/config/CorruptCopy.h"
#include "platform/foundation/FileIO.h"

namespace mirelo::detail {

using platform::foundation::Date;
using platform::foundation::FileIO;

OwnedFile::OwnedFile(std::filesystem::path url, std::string area, LogSink log, Clock now, LossOf lossOf)
    : url_(std::move(url)), area_(std::move(area)), log_(std::move(log)), now_(std::move(now)), lossOf_(std::move(lossOf)) {}

std::optional<std::string> OwnedFile::read() {
    try {
        onDisk_ = FileIO::readIfExists(url_);
        return onDisk_;
    } catch (const std::exception& error) {
        markLoss(error.what());
        return std::nullopt;
    }
}

void OwnedFile::markLoss(std::string reason) {
    lossReason_ = std::move(reason);
    onDisk_.reset();
}

bool OwnedFile::write(std::string_view bytes) {
    // What is in place is kept aside first when it loaded with loss, or changed since it was
    // last seen here and does not read in full.
    const auto lossOf = [this](const std::string& existing) -> std::optional<std::string> {
        if (lossReason_) return lossReason_;
        if (existing == onDisk_ || !lossOf_) return std::nullopt;
        return lossOf_(existing);
    };
    std::string reason;
    try {
        CorruptCopy::replace(url_, bytes, lossOf, [this] { return now(); }, area_, log_, &reason);
    } catch (const std::exception& error) {
        if (lossReason_ || !reason.empty())
            log(area_ + ": " + url_.filename().string() + " could not be read in full nor copied aside (" +
                error.what() + "); not saving over it");
        else
            logSaveFailure(error.what());
        return false;
    }
    lossReason_.reset();
    onDisk_ = std::string(bytes);
    return true;
}

void OwnedFile::logSaveFailure(std::string_view reason) const {
    log(area_ + ": could not save " + url_.filename().string() + " (" + std::string(reason) + ")");
}

void OwnedFile::log(std::string line) const {
    if (log_) log_(std::move(line));
}

Date OwnedFile::now() const { return now_ ? now_() : Date::now(); }

}  // namespace mirelo::detail
