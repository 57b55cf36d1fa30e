/*
 * Turns the callbacks of one streamed HTTP transfer into a file on disk and a single result for
 * the waiting caller. attach stores the continuation and the stop source, didReceiveResponse opens
 * and positions the file, didReceiveData appends to it, and didComplete closes it and delivers the
 * outcome. A stall or a failed write does not answer the caller directly: it is noted in the state
 * and the transfer is asked to stop, and didComplete then reports the noted cause. Stop requests
 * and user callbacks are made with the lock released, since they may run code that comes back into
 * this object.
 */
#include "aurivox/shared/download/StreamingDownloadDelegate.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <vector>

#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadError.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileError.h"

namespace aurivox {
namespace {

using platform::foundation::FileError;
using platform::foundation::HttpResponse;

// Cuts toward zero, so 29.9 gives "29". Values that are not finite or are huge give "0", because
// converting a double outside the integer's range is undefined.
std::string wholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) return "0";
    return std::to_string(static_cast<long long>(std::trunc(seconds)));
}

// The total after "/" of a "Content-Range" such as "bytes 1000-4999/5000"; none for "*".
std::optional<std::int64_t> contentRangeTotal(const HttpResponse& response) {
    const auto header = response.header("Content-Range");
    if (!header) return std::nullopt;
    std::vector<std::string_view> pieces;
    std::string_view rest(*header);
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        // Empty pieces are skipped, so "bytes 0-9/" leaves "bytes 0-9" as the last piece, which
        // then fails to parse as a number.
        if (!piece.empty()) pieces.push_back(piece);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    if (pieces.empty()) return std::nullopt;
    const std::string_view last = pieces.back();
    std::int64_t total = 0;
    const auto [end, error] = std::from_chars(last.data(), last.data() + last.size(), total);
    // The whole piece has to be a number: "5000" passes, while "*", "5000x" and a value too large
    // for 64 bits give no total.
    if (error != std::errc() || end != last.data() + last.size()) return std::nullopt;
    return total;
}

// A single write may take only part of the data, so the loop goes on with the rest, and a call
// interrupted by a signal is repeated. On false, errno still holds the reason for the caller to
// read.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

StreamingDownloadDelegate::StreamingDownloadDelegate(std::filesystem::path destination, std::int64_t resumeOffset,
                                                     std::string path, std::int64_t minStallBytes, double stallWindow,
                                                     DownloadProgress::BytesCallback onProgress,
                                                     ResponseCallback onResponse)
    : destination_(std::move(destination)),
      resumeOffset_(resumeOffset),
      path_(std::move(path)),
      minStallBytes_(minStallBytes),
      stallWindow_(stallWindow),
      onProgress_(std::move(onProgress)),
      onResponse_(std::move(onResponse)) {}

StreamingDownloadDelegate::~StreamingDownloadDelegate() {
    // Covers a transfer that never reached didComplete, which sets the handle to -1 after closing
    // it, so the file is not closed twice.
    if (state_.handle >= 0) ::close(state_.handle);
}

platform::foundation::SerialQueue& StreamingDownloadDelegate::watchdogQueue() {
    static platform::foundation::SerialQueue queue("org.mirelo.aurivox.download-watchdog");
    return queue;
}

const AppLogger& StreamingDownloadDelegate::logger() {
    static const AppLogger instance(LogCategory::streamingDownloadDelegate);
    return instance;
}

void StreamingDownloadDelegate::attach(std::shared_ptr<Continuation> continuation, Task task) {
    {
        std::unique_lock lock(mutex_);
        // cancelFromCaller ran before there was a task to stop and could only leave its flag, so
        // the cancellation is carried out here.
        if (state_.cancelled) {
            state_.finished = true;
            lock.unlock();
            task.request_stop();
            continuation->complete(std::make_exception_ptr(platform::foundation::CancellationError()));
            return;
        }
        state_.continuation = std::move(continuation);
        state_.task = std::move(task);
    }
    // Written as a negated comparison so that a NaN window also means no watchdog.
    if (minStallBytes_ < 1 || !(stallWindow_ > 0)) return;

    const auto interval =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(stallWindow_));
    // The delegate owns the timer and the timer owns this closure, so a strong pointer would keep
    // both alive forever. A tick that runs after the delegate is gone finds nothing to lock and
    // does nothing.
    std::weak_ptr<StreamingDownloadDelegate> weak = weak_from_this();
    auto tick = [weak] {
        watchdogQueue().async([weak] {
            if (auto self = weak.lock()) self->checkStall();
        });
    };
    std::lock_guard lock(mutex_);
    if (state_.finished) return;  // the transfer is already over: no watchdog
    // A window below one nanosecond would round to a zero interval, hence the lower limit of 1.
    state_.watchdog = std::make_unique<platform::foundation::Timer>(
        std::max(interval, std::chrono::nanoseconds(1)), platform::foundation::Timer::Repeat::repeating, tick);
}

void StreamingDownloadDelegate::checkStall() {
    std::optional<Task> task;
    {
        std::lock_guard lock(mutex_);
        if (state_.finished || state_.stalled || !state_.task) return;
        // Windows follow one another without overlap. If a window opened at 5000 bytes and 5400
        // are written now, progress is 400; with a minimum of 1000 that is a stall, otherwise the
        // next window opens at 5400.
        const std::int64_t progress = state_.bytesWritten - state_.bytesAtWindowStart;
        state_.bytesAtWindowStart = state_.bytesWritten;
        if (progress >= minStallBytes_) return;
        state_.stalled = true;
        // A copied stop source shares its stop state with the original, so the copy can cancel the
        // transfer after the lock is released, even if didComplete has cleared the field by then.
        task = state_.task;
    }
    logger().warning("Download of " + path_ + " stalled (<" + std::to_string(minStallBytes_) + " bytes in " +
                     wholeSeconds(stallWindow_) + "s); cancelling for retry.");
    task->request_stop();
}

void StreamingDownloadDelegate::cancelFromCaller() {
    std::optional<Task> task;
    {
        std::lock_guard lock(mutex_);
        // Set even when no task is bound yet, so that a later attach sees it.
        state_.cancelled = true;
        task = state_.task;
    }
    if (task) task->request_stop();
}

StreamingDownloadDelegate::Disposition StreamingDownloadDelegate::didReceiveResponse(const HttpResponse& response) {
    if (onResponse_) onResponse_(response);
    if (!response.isSuccess()) return Disposition::allow;  // the body is dropped; the caller judges the status

    // Opened without truncating, because only the status tells whether the bytes already there are
    // kept.
    const int fd = ::open(destination_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const auto fileError = [this](const char* action) {
        // errno is saved first, before another call can overwrite it.
        const int reason = errno;
        return std::make_exception_ptr(FileError(action, destination_, reason));
    };
    std::exception_ptr failure;
    std::int64_t start = 0;
    if (fd < 0) {
        failure = fileError("open");
    } else if (response.status == 206) {
        // Appending starts at the end of the file while the count starts at resumeOffset_, so the
        // partial file has to be exactly that long.
        if (::lseek(fd, 0, SEEK_END) < 0) failure = fileError("seek in");
        start = resumeOffset_;
    } else if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) {
        failure = fileError("truncate");
    }
    if (failure) {
        // The descriptor is not in the state yet, so neither didComplete nor the destructor would
        // close it.
        if (fd >= 0) ::close(fd);
        std::lock_guard lock(mutex_);
        if (!state_.writeError) state_.writeError = failure;
        return Disposition::cancel;
    }

    std::int64_t total = -1;
    // Content-Range already names the size of the whole file. Content-Length covers only this
    // body, so the offset is added: resuming at 1000 with 4000 bytes to come gives 5000. With
    // neither, the total stays -1.
    if (const auto announced = contentRangeTotal(response)) {
        total = *announced;
    } else if (const std::int64_t length = response.expectedContentLength(); length >= 0) {
        total = start + length;
    }
    std::lock_guard lock(mutex_);
    state_.handle = fd;
    state_.bytesWritten = start;
    state_.expectedTotal = total;
    return Disposition::allow;
}

void StreamingDownloadDelegate::didReceiveData(std::string_view chunk) {
    bool written = false;
    std::int64_t bytes = 0;
    std::int64_t total = -1;
    std::optional<Task> cancel;
    {
        std::lock_guard lock(mutex_);
        // Without an open file, as after an error status, the chunk is dropped and no progress is
        // reported.
        if (state_.handle >= 0 && !state_.writeError) {
            if (writeAll(state_.handle, chunk)) {
                state_.bytesWritten += static_cast<std::int64_t>(chunk.size());
                written = true;
                bytes = state_.bytesWritten;
                total = state_.expectedTotal;
            } else {
                const int reason = errno;
                state_.writeError = std::make_exception_ptr(FileError("write", destination_, reason));
            }
        }
        // Also true for chunks that arrive after the failed write; they ask for the stop again,
        // which has no further effect.
        if (!written && state_.writeError) {
            state_.cancelled = true;
            cancel = state_.task;
        }
    }
    // Reports the count for the whole file, resumed part included, not the size of this chunk.
    if (written && onProgress_) onProgress_(bytes, total);
    if (cancel) cancel->request_stop();
}

void StreamingDownloadDelegate::didComplete(const std::optional<HttpResponse>& response, std::exception_ptr error) {
    std::unique_ptr<platform::foundation::Timer> watchdog;
    std::shared_ptr<Continuation> continuation;
    std::exception_ptr writeError;
    bool stalled = false;
    {
        std::lock_guard lock(mutex_);
        watchdog = std::move(state_.watchdog);
        // Only the first completion that finds a continuation delivers a result; moving it out
        // under the lock keeps a second call from answering again.
        if (!state_.finished && state_.continuation) {
            state_.finished = true;
            continuation = std::move(state_.continuation);
            state_.continuation.reset();
            state_.task.reset();
            if (state_.handle >= 0) ::close(state_.handle);  // a failure to close is of no use here
            state_.handle = -1;
            writeError = state_.writeError;
            stalled = state_.stalled;
        }
    }
    watchdog.reset();  // waits for a tick in progress, outside the lock
    if (!continuation) return;
    // The order matters: a stall or write failure stops the transfer itself, so `error` may be no
    // more than the resulting cancellation. The noted cause goes first, and a stall reported as
    // such can be retried by RetryPolicy.
    if (stalled) {
        continuation->complete(std::make_exception_ptr(DownloadError::stalled(path_, stallWindow_)));
    } else if (writeError) {
        continuation->complete(writeError);
    } else if (error) {
        continuation->complete(error);
    } else if (response) {
        continuation->complete(*response);
    } else {
        continuation->complete(std::make_exception_ptr(DownloadError::invalidResponse()));
    }
}

}  // namespace aurivox
