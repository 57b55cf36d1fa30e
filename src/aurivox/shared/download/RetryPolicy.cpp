/*
 * Calls an attempt again and again until it succeeds, fails for good or runs out of tries, with a
 * pause between tries that doubles each time. The loop in run catches whatever the attempt throws,
 * peels off a server hint, lets isRetryable judge the real error, and then pauses through sleep or
 * the caller's own wait. Errors are judged by rethrowing the exception pointer and catching it by
 * type. isCancellation takes no part in the loop; it serves callers who need to tell a cancelled
 * download from a failed one.
 */
#include "aurivox/shared/download/RetryPolicy.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/shared/download/DownloadError.h"
#include "platform/foundation/Cancellation.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/HttpError.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/NSError.h"

namespace aurivox {
namespace {

using platform::foundation::CancellationError;
using platform::foundation::HttpError;
using platform::foundation::NSError;

bool isTransientURLCode(int code) {
    switch (code) {
        case -1001:  // timed out
        case -1004:  // cannot connect to host
        case -1003:  // cannot find host
        case -1005:  // network connection lost
        case -1009:  // not connected to the internet
        case -1006:  // DNS lookup failed
        case -1200:  // secure connection failed
        case -1008:  // resource unavailable
            return true;
        default: return false;
    }
}

// An NSError of domain "HTTP" with code 503 gives true, one with 404 gives false. A null pointer
// skips the rethrow, which would be undefined for null, and ends at the final false.
bool isHttpServerError(const std::exception_ptr& underlying) {
    try {
        if (underlying) std::rethrow_exception(underlying);
    } catch (const NSError& error) {
        return error.domain() == "HTTP" && error.code() >= 500 && error.code() <= 599;
    } catch (...) {
    }
    return false;
}

}  // namespace

void RetryPolicy::sleep(double seconds, std::stop_token stop) {
    // NaN and infinity become no wait at all. The upper bound of 1e9 seconds is 1e18 nanoseconds,
    // which still fits the 64-bit count of the conversion below.
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e9) : 0.0;
    const auto duration = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(bounded));
    // An interrupted sleep counts as a cancellation only when the stop was really requested.
    if (!platform::foundation::Cancellation::sleepFor(duration, stop) && stop.stop_requested())
        throw CancellationError();
}

bool RetryPolicy::isRetryable(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& failure) {
        switch (failure.kind()) {
            case HttpError::Kind::timedOut:
            case HttpError::Kind::cannotConnect:
            case HttpError::Kind::cannotFindHost:
            case HttpError::Kind::networkConnectionLost:
            case HttpError::Kind::secureConnectionFailed: return true;
            default: return false;
        }
    } catch (const NSError& failure) {
        // The domain has to match as well, because the same number in another domain means
        // something else.
        return failure.domain() == NSError::urlErrorDomain && isTransientURLCode(failure.code());
    } catch (const DownloadError& failure) {
        switch (failure.kind()) {
            case DownloadError::Kind::rateLimited:
            case DownloadError::Kind::stalled:
            case DownloadError::Kind::invalidArtifact: return true;
            // The wrapper alone does not decide: with a 503 underneath it is tried again, with a
            // 404 it is final.
            case DownloadError::Kind::downloadFailed: return isHttpServerError(failure.underlying());
            default: return false;
        }
    } catch (...) {
        return false;
    }
}

bool RetryPolicy::isCancellation(const std::exception_ptr& error) {
    std::vector<std::exception_ptr> visited;
    std::exception_ptr current = error;
    while (current) {
        // Exception pointers compare by identity, so meeting one twice means the chain loops;
        // without this check the walk would never end.
        if (std::find(visited.begin(), visited.end(), current) != visited.end()) return false;
        visited.push_back(current);
        std::exception_ptr next;
        try {
            std::rethrow_exception(current);
        } catch (const CancellationError&) {
            return true;
        } catch (const NSError& failure) {
            if (failure.domain() == NSError::urlErrorDomain && failure.code() == NSError::urlErrorCancelled)
                return true;
            if (failure.domain() == NSError::cocoaErrorDomain && failure.code() == NSError::userCancelledError)
                return true;
            next = failure.underlyingError();
        } catch (const std::nested_exception& nested) {
            // A null nested pointer ends the walk, and the answer is then false.
            next = nested.nested_ptr();
        } catch (...) {
            return false;
        }
        current = next;
    }
    return false;
}

void RetryPolicy::run(std::string_view label, int maxAttempts, double minBackoff, const AppLogger& logger,
                      const std::function<void(int attempt)>& attempt, std::stop_token stop, const Wait& wait) {
    if (maxAttempts < 1) throw std::invalid_argument("withRetry needs at least one attempt");
    for (int n = 1;; ++n) {
        std::exception_ptr effective;
        double serverDelay = 0;
        try {
            attempt(n);
            return;
        } catch (const RetryAfterHint& hint) {
            // From here on the hint itself is gone: the error inside it is judged, logged and
            // rethrown. Other errors leave serverDelay at 0, so the back-off alone sets their
            // wait.
            effective = hint.underlying();
            serverDelay = hint.retryAfter();
        } catch (...) {
            effective = std::current_exception();
        }
        // Checked before any waiting, so the last failed attempt reaches the caller without a
        // delay.
        if (n >= maxAttempts || !isRetryable(effective)) std::rethrow_exception(effective);

        // With minBackoff 2, the third failure gives 2 * 4 = 8 s; a server wait of 45 s is cut to
        // 30 and wins. Only the server's part is capped, the back-off keeps doubling.
        const double backoff = minBackoff * std::pow(2.0, n - 1);
        const double cappedServer = std::min(serverDelay, maxServerDelay);
        const double delay = std::max(backoff, cappedServer);
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.1f", delay);
        logger.warning("Download attempt " + std::to_string(n) + " for " + std::string(label) +
                       " failed: " + platform::foundation::localizedDescription(effective) + ". Retrying in " +
                       seconds + "s" + (backoff < cappedServer ? " (server Retry-After)" : "") + ".");
        // The wait stands outside the try block, so a CancellationError thrown from it leaves the
        // loop instead of counting as one more failed attempt.
        if (wait)
            wait(delay, stop);
        else
            sleep(delay, stop);
    }
}

}  // namespace aurivox
