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
    // last seen here and does not read in full; the damaged bytes a copy already holds (its
    // write over them failed) are not copied again.
    std::optional<std::string> damaged;
    const auto lossOf = [&](const std::string& existing) -> std::optional<std::string> {
        if (kept_ && existing == kept_->damaged) return std::nullopt;
        std::optional<std::string> reason = lossReason_;
        if (!reason && existing != onDisk_ && lossOf_) reason = lossOf_(existing);
        if (reason) damaged = existing;
        return reason;
    };
    const std::string name = url_.filename().string();
    std::string reason;
    try {
        const auto copy = CorruptCopy::keepAside(url_, lossOf, [this] { return now(); }, area_,
                                                 CorruptCopy::Then::replacing,
                                                 [this](std::string line) { log(std::move(line)); }, &reason);
        if (copy) kept_ = Kept{std::move(*damaged), *copy, reason};
    } catch (const std::exception& error) {
        if (lossReason_ || !reason.empty())
            log(area_ + ": " + name + " could not be read in full nor copied aside (" + error.what() +
                "); not saving over it");
        else
            logSaveFailure(error.what());
        return false;
    }
    try {
        FileIO::writeAtomically(url_, bytes);
    } catch (const std::exception& error) {
        if (kept_)
            log(area_ + ": could not save " + name + " (" + error.what() + "); it stays as it is, and so does its copy " +
                kept_->copy.filename().string());
        else
            logSaveFailure(error.what());
        return false;
    }
    lossReason_.reset();
    onDisk_ = std::string(bytes);
    if (kept_) {
        const Kept told = std::move(*kept_);
        kept_.reset();
        listeners_->keptAside(url_, told.copy, told.reason);
    }
    return true;
}

void OwnedFile::logSaveFailure(std::string_view reason) const {
    log(area_ + ": could not save " + url_.filename().string() + " (" + std::string(reason) + ")");
}

void OwnedFile::log(std::string line) const { listeners_->log(std::move(line)); }

StoreBinding OwnedFile::bind(StoreBinding::Listener listener) { return listeners_->bind(std::move(listener)); }

Date OwnedFile::now() const { return now_ ? now_() : Date::now(); }

}  // namespace mirelo::detail
