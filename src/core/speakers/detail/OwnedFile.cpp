#include "core/speakers/detail/OwnedFile.h"

#include <exception>

#include "core/config/CorruptCopy.h"
#include "core/speakers/detail/BoundListeners.h"
#include "platform/foundation/FileIO.h"

namespace mirelo::detail {

using platform::foundation::Date;
using platform::foundation::FileIO;

OwnedFile::OwnedFile(std::filesystem::path url, std::string area, LogSink log, Clock now, LossOf lossOf)
    : url_(std::move(url)),
      area_(std::move(area)),
      listeners_(std::make_shared<BoundListeners>(std::move(log))),
      now_(std::move(now)),
      lossOf_(std::move(lossOf)) {}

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
    // last seen here and does not read in full. The write path says why when nothing could be
    // written, and keeps the same damaged bytes once however often the write is tried.
    const auto lossOf = [&](const std::string& existing) -> std::optional<std::string> {
        std::optional<std::string> reason = lossReason_;
        if (!reason && existing != onDisk_ && lossOf_) reason = lossOf_(existing);
        return reason;
    };
    std::string reason;
    std::optional<std::filesystem::path> copy;
    try {
        copy = CorruptCopy::replace(url_, bytes, lossOf, [this] { return now(); }, area_,
                                    [this](std::string line) { log(std::move(line)); }, &reason);
    } catch (const std::exception&) {
        return false;
    }
    lossReason_.reset();
    onDisk_ = std::string(bytes);
    if (copy) listeners_->keptAside(url_, *copy, reason);
    return true;
}

void OwnedFile::logSaveFailure(std::string_view reason) const {
    log(area_ + ": could not save " + url_.filename().string() + " (" + std::string(reason) + ")");
}

void OwnedFile::log(std::string line) const { listeners_->log(std::move(line)); }

StoreBinding OwnedFile::bind(StoreBinding::Listener listener) { return listeners_->bind(std::move(listener)); }

Date OwnedFile::now() const { return now_ ? now_() : Date::now(); }

}  // namespace mirelo::detail
