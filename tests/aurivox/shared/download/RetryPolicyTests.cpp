/*
 * Checks how download failures are classified and retried: which errors count as transient, which
 * count as a cancellation, and how withRetry spaces, logs and ends its attempts. Errors are built
 * as exception pointers for the two classifiers, while the retry tests throw from the attempt
 * callback. Most retry tests pass a wait that records its seconds instead of sleeping, and capture
 * stderr to compare the warnings with those waits. The last test leaves the wait out, so the
 * policy's own one runs and has to react to a stop request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/HttpError.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/NSError.h"
#include "support/FdCapture.h"

using namespace aurivox;
using mirelo::testing::FdCapture;
using platform::foundation::CancellationError;
using platform::foundation::HttpError;
using platform::foundation::NSError;

namespace {

using namespace std::chrono_literals;

// Puts the status in the error's code under the "HTTP" domain. Used as the cause inside
// downloadFailed, it decides the outcome: 500 and 503 are expected to be retryable, 404 is not.
std::exception_ptr httpStatus(int code) { return std::make_exception_ptr(NSError("HTTP", code)); }

// The pointer holds an object of exactly type E, so a classifier that catches by type sees the
// same class a real throw would give.
template <typename E>
std::exception_ptr error(E value) {
    return std::make_exception_ptr(std::move(value));
}

TEST(RetryPolicy, TellsTransientFailuresFromPermanentOnes) {
    struct Case {
        std::exception_ptr error;
        bool retryable;
    };
    // The hint row is false although the rateLimited error inside it is true on its own. The hint
    // is an envelope that withRetry has to open before it judges the failure; passing the envelope
    // itself to isRetryable would end the retries. A null pointer counts as not retryable.
    const std::vector<Case> cases = {
        {error(HttpError(HttpError::Kind::timedOut, "")), true},
        {error(HttpError(HttpError::Kind::cannotConnect, "")), true},
        {error(HttpError(HttpError::Kind::cannotFindHost, "")), true},
        {error(HttpError(HttpError::Kind::networkConnectionLost, "")), true},
        {error(HttpError(HttpError::Kind::secureConnectionFailed, "")), true},
        {error(HttpError(HttpError::Kind::badURL, "")), false},
        {error(HttpError(HttpError::Kind::unsupportedURL, "")), false},
        {error(HttpError(HttpError::Kind::transport, "too many redirects")), false},
        {error(NSError(std::string(NSError::urlErrorDomain), -1009)), true},
        {error(NSError(std::string(NSError::urlErrorDomain), -1100)), false},
        {error(DownloadError::rateLimited(429, "x")), true},
        {error(DownloadError::stalled("p", 1)), true},
        {error(DownloadError::invalidArtifact("p", "empty file")), true},
        {error(DownloadError::downloadFailed("p", httpStatus(503))), true},
        {error(DownloadError::downloadFailed("p", httpStatus(500))), true},
        {error(DownloadError::downloadFailed("p", httpStatus(404))), false},
        {error(DownloadError::downloadFailed("p", error(std::runtime_error("other")))), false},
        {error(DownloadError::modelNotFound("p")), false},
        {error(DownloadError::htmlErrorResponse("p", "")), false},
        {error(DownloadError::networkDisabled("op")), false},
        {error(DownloadError::modelMissing("r", {})), false},
        {error(DownloadError::invalidResponse()), false},
        {error(CancellationError()), false},
        {error(std::runtime_error("anything")), false},
        {error(RetryPolicy::RetryAfterHint(error(DownloadError::rateLimited(429, "x")), 5)), false},
        {nullptr, false},
    };
    // The streamed index names the failing row, since an exception pointer prints nothing useful.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(RetryPolicy::isRetryable(cases[i].error), cases[i].retryable) << i;
}

// An error whose underlying error is itself: the chain comes back at once.
class SelfLoop : public NSError {
public:
    explicit SelfLoop(std::shared_ptr<std::exception_ptr> self) : NSError("Loop", 1), self_(std::move(self)) {}
    // Reads the slot at call time, because the pointer to this error can exist only after the
    // error has been built.
    std::exception_ptr underlyingError() const override { return *self_; }

private:
    // Shared with the test, which fills the slot after construction. The slot then owns the error
    // and the error owns the slot, so neither is freed until the slot is cleared.
    std::shared_ptr<std::exception_ptr> self_;
};

TEST(RetryPolicy, FindsCancellationsAlongTheChainOfUnderlyingErrors) {
    EXPECT_TRUE(RetryPolicy::isCancellation(error(CancellationError())));
    const auto cancelled = error(NSError(std::string(NSError::urlErrorDomain), NSError::urlErrorCancelled));
    EXPECT_TRUE(RetryPolicy::isCancellation(cancelled));
    // The outer domain and code mean nothing here; the cancellation is found one step down, in the
    // underlying error.
    EXPECT_TRUE(RetryPolicy::isCancellation(error(NSError("Outer", 7, {std::nullopt, cancelled}))));
    EXPECT_TRUE(RetryPolicy::isCancellation(
        error(NSError(std::string(NSError::cocoaErrorDomain), NSError::userCancelledError))));
    // The same domain with another code is no cancellation, so the domain alone must not decide.
    EXPECT_FALSE(RetryPolicy::isCancellation(error(NSError(std::string(NSError::cocoaErrorDomain), 4))));
    EXPECT_FALSE(RetryPolicy::isCancellation(error(HttpError(HttpError::Kind::timedOut, ""))));

    try {
        try {
            throw CancellationError();
        } catch (...) {
            // This links the cancellation through std::nested_exception instead of
            // underlyingError, so the search has to follow both kinds of link.
            std::throw_with_nested(std::runtime_error("wrapped"));
        }
    } catch (...) {
        EXPECT_TRUE(RetryPolicy::isCancellation(std::current_exception()));
    }

    auto slot = std::make_shared<std::exception_ptr>();
    *slot = error(SelfLoop(slot));
    // The call has to return at all: a walk that follows underlying errors without a bound or a
    // check for repeats would never end here.
    EXPECT_FALSE(RetryPolicy::isCancellation(*slot));
    *slot = nullptr;  // break the cycle of ownership
}

// Records the requested waits and returns at once. The callable keeps a pointer to this object, so
// the object must outlive the withRetry call; the stop token is ignored.
struct Waits {
    std::vector<double> seconds;
    RetryPolicy::Wait wait() {
        return [this](double value, std::stop_token) { seconds.push_back(value); };
    }
};

const AppLogger& testLogger() {
    static const AppLogger logger("DownloadUtils");
    return logger;
}

TEST(RetryPolicy, RetriesTransientFailuresWithDoublingWaitsThenGivesUp) {
    Waits waits;
    int attempts = 0;
    FdCapture stderrCapture(2);
    try {
        RetryPolicy::withRetry<int>(
            "weights.bin", 3, 1.0, testLogger(),
            [&](int attempt) -> int {
                // Attempts are numbered from 1 and rise by one, which the log texts below rely on.
                EXPECT_EQ(attempt, ++attempts);
                throw HttpError(HttpError::Kind::timedOut, "");
            },
            {}, waits.wait());
        ADD_FAILURE() << "no error";
    } catch (const HttpError& failure) {
        EXPECT_EQ(failure.kind(), HttpError::Kind::timedOut);
    }
    const std::string logged = stderrCapture.release();
    EXPECT_EQ(attempts, 3);
    // Three attempts have two gaps: 1.0, then 1.0 * 2 = 2.0. No wait follows the last failure.
    EXPECT_EQ(waits.seconds, (std::vector<double>{1.0, 2.0}));
    EXPECT_NE(logged.find("[WARN] [Aurivox.DownloadUtils] Download attempt 1 for weights.bin failed: The request timed "
                          "out. Retrying in 1.0s."),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Download attempt 2 for weights.bin failed: The request timed out. Retrying in 2.0s.\n"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("Download attempt 3"), std::string::npos);  // the final failure is not a retry
}

TEST(RetryPolicy, ReturnsTheFirstSuccess) {
    Waits waits;
    const auto value = RetryPolicy::withRetry<std::string>(
        "x", 4, 0.5, testLogger(),
        [](int attempt) -> std::string {
            // Attempts 1 and 2 fail, giving waits of 0.5 and 1.0; attempt 3 returns, so the fourth
            // allowed attempt is not used.
            if (attempt < 3) throw DownloadError::stalled("x", 1);
            return "attempt " + std::to_string(attempt);
        },
        {}, waits.wait());
    EXPECT_EQ(value, "attempt 3");
    EXPECT_EQ(waits.seconds, (std::vector<double>{0.5, 1.0}));
}

TEST(RetryPolicy, HonoursTheServersWaitUpToThirtySecondsAndNeverLeaksTheHint) {
    Waits waits;
    FdCapture stderrCapture(2);
    try {
        RetryPolicy::withRetry<int>(
            "config.json", 2, 1.0, testLogger(),
            [](int) -> int {
                // The server's 90 seconds are cut to 30, which still exceeds the 1.0 back-off, so
                // 30.0 is waited once between the two attempts.
                throw RetryPolicy::RetryAfterHint(error(DownloadError::rateLimited(429, "slow down")), 90);
            },
            {}, waits.wait());
        ADD_FAILURE() << "no error";
    } catch (const DownloadError& failure) {
        // The caller gets the error that was inside the hint, with its kind intact.
        EXPECT_EQ(failure.kind(), DownloadError::Kind::rateLimited);
    } catch (const RetryPolicy::RetryAfterHint&) {
        ADD_FAILURE() << "the hint reached the caller";
    }
    const std::string logged = stderrCapture.release();
    EXPECT_EQ(waits.seconds, (std::vector<double>{30.0}));
    EXPECT_NE(logged.find("Retrying in 30.0s (server Retry-After).\n"), std::string::npos) << logged;

    // A server wait shorter than the back-off is not named.
    Waits shorter;
    FdCapture again(2);
    EXPECT_THROW(
        RetryPolicy::withRetry<int>(
            "c", 2, 4.0, testLogger(),
            [](int) -> int { throw RetryPolicy::RetryAfterHint(error(DownloadError::rateLimited(503, "busy")), 2); },
            {}, shorter.wait()),
        DownloadError);
    // The larger of back-off 4.0 and server wait 2 wins. The full stop and line end right after
    // "4.0s" prove that no Retry-After note was added.
    EXPECT_NE(again.release().find("Retrying in 4.0s.\n"), std::string::npos);
    EXPECT_EQ(shorter.seconds, (std::vector<double>{4.0}));
}

TEST(RetryPolicy, PermanentFailuresEndAfterOneAttemptWithoutAWarning) {
    Waits waits;
    int attempts = 0;
    FdCapture stderrCapture(2);
    EXPECT_THROW(RetryPolicy::withRetry<int>(
                     "p", 4, 1.0, testLogger(),
                     [&](int) -> int {
                         ++attempts;
                         throw DownloadError::htmlErrorResponse("p", "<html>");
                     },
                     {}, waits.wait()),
                 DownloadError);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(waits.seconds.empty());
    EXPECT_EQ(stderrCapture.release(), "");
    // The callback would succeed if it ran, so the exception can come only from the refusal of
    // zero attempts.
    EXPECT_THROW(RetryPolicy::withRetry<int>("p", 0, 1.0, testLogger(), [](int) { return 1; }), std::invalid_argument);
}

TEST(RetryPolicy, ACancellationDuringTheWaitEndsTheRetries) {
    // Declared before the thread that uses it, so the thread is joined before the stop source is
    // destroyed.
    std::stop_source stop;
    std::jthread canceller([&] {
        std::this_thread::sleep_for(100ms);
        stop.request_stop();
    });
    int attempts = 0;
    FdCapture stderrCapture(2);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(RetryPolicy::withRetry<int>(
                     "p", 4, 60.0, testLogger(),
                     [&](int) -> int {
                         ++attempts;
                         throw DownloadError::stalled("p", 1);
                     },
                     stop.get_token()),
                 CancellationError);
    stderrCapture.release();
    EXPECT_EQ(attempts, 1);
    // An uninterrupted first wait would last 60 seconds; the limit of 10 leaves ample room for a
    // slow machine after the stop at about 100 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

}  // namespace
