#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/speakers/StoreBinding.h"
#include "platform/foundation/Date.h"

namespace mirelo::detail {

class BoundListeners;

// A JSON file the user owns, read once and rewritten whole: remembers whether what was read
// came in with loss, and then keeps the original aside (CorruptCopy) before the first write
// replaces it. A file damaged on disk after it was read or written here is kept aside the same
// way: every write first reads what is in place and, when it is not what was last seen here,
// asks `lossOf` whether it reads in full. Each copy is told to the bound listener once the
// write over the file is done (StoreBinding). Failures never throw; each is logged as one line
// beginning with the area, to the bound listener or else the sink the file was made with.
class OwnedFile {
public:
    using LogSink = std::function<void(std::string)>;
    using Clock = std::function<platform::foundation::Date()>;
    using LossOf = std::function<std::optional<std::string>(const std::string& bytes)>;

    OwnedFile(std::filesystem::path url, std::string area, LogSink log, Clock now, LossOf lossOf);

    const std::filesystem::path& url() const { return url_; }

    // The whole file, or no value when it does not exist. A file that is there but cannot be
    // read also gives no value and counts as loaded with loss.
    std::optional<std::string> read();
    // What was read could not be decoded in full, for the given reason.
    void markLoss(std::string reason);

    // Writes the bytes atomically. A file that loaded with loss is first copied aside; when
    // that copy cannot be made nothing is written. Returns whether the bytes are on disk.
    bool write(std::string_view bytes);
    // Logs "<area>: could not save <file name> (<reason>)".
    void logSaveFailure(std::string_view reason) const;
    void log(std::string line) const;

    StoreBinding bind(StoreBinding::Listener listener);

    platform::foundation::Date now() const;

private:
    std::filesystem::path url_;
    std::string area_;
    std::shared_ptr<BoundListeners> listeners_;
    Clock now_;
    LossOf lossOf_;
    std::optional<std::string> lossReason_;
    std::optional<std::string> onDisk_;  // the bytes last read in full or written here
};

}  // namespace mirelo::detail
