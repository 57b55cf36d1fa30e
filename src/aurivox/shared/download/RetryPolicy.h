#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>

#include "aurivox/shared/AppLogger.h"

namespace aurivox {

// Which download failures are worth another attempt, which are cancellations, and the loop
// that retries with exponential back-off. Keeps no state between calls.
class RetryPolicy {
public:
    // Thrown by an operation run under withRetry to pass on the server's Retry-After wait
    // with the real error; withRetry unwraps it and never lets it reach its caller.
    class RetryAfterHint : public std::exception {
    public:
        RetryAfterHint(std::exception_ptr underlying, double retryAfterSeconds)
            : underlying_(std::move(underlying)), retryAfter_(retryAfterSeconds) {}

        const std::exception_ptr& underlying() const { return underlying_; }
        double retryAfter() const { return retryAfter_; }
        const char* what() const noexcept override { return "Retry after the server's wait"; }

    private:
        std::exception_ptr underlying_;
        double retryAfter_;
    };

    // Waits the given seconds between two attempts; throws CancellationError when `stop`
    // fires first. The real one sleeps.
    using Wait = std::function<void(double seconds, std::stop_token stop)>;
    static void sleep(double seconds, std::stop_token stop);

    // The server's wait counts up to this many seconds.
    static constexpr double maxServerDelay = 30;

    // Transient network failures (time-outs, no connection, host not found, connection lost,
    // failed TLS handshake), rate limits, stalls, invalid artifacts and HTTP 5xx failures.
    static bool isRetryable(const std::exception_ptr& error);
    // A CancellationError, or a chain of underlying errors (NSError's underlying error,
    // std::nested_exception) holding a URL "cancelled" (-999) or a Cocoa "user cancelled"
    // (3072) error. A chain that comes back on itself is no cancellation.
    static bool isCancellation(const std::exception_ptr& error);

    // Runs `operation` with the attempt number 1, 2, ... until it returns, `maxAttempts`
    // attempts have failed, or an error is not retryable; then rethrows the last error
    // (unwrapped from its RetryAfterHint). Before each retry it logs a warning and waits
    // minBackoff * 2^(n-1) seconds, or the server's wait (capped at 30 s) when longer; a
    // stop request during the wait ends the loop with CancellationError. `maxAttempts` below
    // 1 is a caller error (std::invalid_argument). `wait` empty: really sleeping.
    template <typename T>
    static T withRetry(std::string_view label, int maxAttempts, double minBackoff, const AppLogger& logger,
                       const std::function<T(int attempt)>& operation, std::stop_token stop = {},
                       const Wait& wait = {}) {
        std::optional<T> result;
        run(
            label, maxAttempts, minBackoff, logger, [&](int attempt) { result.emplace(operation(attempt)); },
            std::move(stop), wait);
        return std::move(*result);
    }

private:
    static void run(std::string_view label, int maxAttempts, double minBackoff, const AppLogger& logger,
                    const std::function<void(int attempt)>& attempt, std::stop_token stop, const Wait& wait);
};

}  // namespace aurivox
