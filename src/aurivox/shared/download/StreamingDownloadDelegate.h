#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/foundation/HttpStreamDelegate.h"
#include "platform/foundation/OneShot.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/Timer.h"

namespace aurivox {

// Receives the events of one streamed model-file transfer: writes the body into the partial
// file (appending after a 206, from byte 0 after any other 2xx), counts and reports the
// bytes, hands every response head on, and runs the stall watchdog that cancels a transfer
// moving fewer than `minStallBytes` within a window of `stallWindow` seconds.
//
// One is made per transfer, always through std::make_shared (the watchdog holds it weakly).
// The session callbacks arrive one after the other on the thread that runs the transfer;
// the watchdog ticks on the shared watchdogQueue(); cancelFromCaller() may come from any
// thread. All of State is guarded by one lock, held only for field updates and the write
// of one chunk; callbacks, cancelling and resuming happen after it is released.
class StreamingDownloadDelegate final : public platform::foundation::HttpStreamDelegate,
                                        public std::enable_shared_from_this<StreamingDownloadDelegate> {
public:
    // What the waiting caller receives, exactly once: the final response or the error.
    using Result = std::variant<platform::foundation::HttpResponse, std::exception_ptr>;
    using Continuation = platform::foundation::OneShot<Result>;
    // The transfer itself: cancelling it is a stop request on its source.
    using Task = std::stop_source;
    using ResponseCallback = std::function<void(const platform::foundation::HttpResponse&)>;

    struct State {
        std::shared_ptr<Continuation> continuation;
        std::optional<Task> task;
        int handle = -1;  // the partial file, open after a 2xx head
        std::int64_t bytesWritten = 0;
        std::int64_t expectedTotal = -1;
        std::exception_ptr writeError;
        bool finished = false;
        std::unique_ptr<platform::foundation::Timer> watchdog;
        std::int64_t bytesAtWindowStart = 0;
        bool stalled = false;
        bool cancelled = false;
    };

    StreamingDownloadDelegate(std::filesystem::path destination, std::int64_t resumeOffset, std::string path,
                              std::int64_t minStallBytes, double stallWindow,
                              DownloadProgress::BytesCallback onProgress, ResponseCallback onResponse);
    ~StreamingDownloadDelegate() override;

    // Binds the caller's continuation and the transfer, then starts the watchdog (none when
    // minStallBytes < 1 or stallWindow <= 0). When the caller was already cancelled, the
    // continuation gets a CancellationError at once and the task is cancelled.
    void attach(std::shared_ptr<Continuation> continuation, Task task);
    // One watchdog tick.
    void checkStall();
    // The caller's task was cancelled: cancels the transfer.
    void cancelFromCaller();

    Disposition didReceiveResponse(const platform::foundation::HttpResponse& response) override;
    void didReceiveData(std::string_view chunk) override;
    void didComplete(const std::optional<platform::foundation::HttpResponse>& response,
                     std::exception_ptr error) override;

    // The serial queue every watchdog tick of the process runs on, made on first use.
    static platform::foundation::SerialQueue& watchdogQueue();
    static const AppLogger& logger();

private:
    const std::filesystem::path destination_;
    const std::int64_t resumeOffset_;
    const std::string path_;
    const std::int64_t minStallBytes_;
    const double stallWindow_;
    const DownloadProgress::BytesCallback onProgress_;
    const ResponseCallback onResponse_;

    std::mutex mutex_;
    State state_;
};

}  // namespace aurivox
