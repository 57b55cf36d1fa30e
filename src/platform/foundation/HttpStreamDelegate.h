#pragma once

#include <exception>
#include <optional>
#include <string_view>

#include "platform/foundation/HttpResponse.h"

namespace platform::foundation {

// Receives the events of one streamed exchange (HttpClient::stream), the way a URL session's
// data delegate does: the final response's head, its body chunk by chunk, then completion.
//
// All three are called on the thread that runs HttpClient::stream, one after the other:
// didReceiveResponse at most once and before any chunk, didComplete exactly once and last.
// Interim (1xx) answers and the redirects the client follows never reach the delegate.
// An exception thrown from a callback ends the exchange with that exception as its error.
class HttpStreamDelegate {
public:
    enum class Disposition { allow, cancel };

    virtual ~HttpStreamDelegate() = default;

    // The head of the final response: status and headers, body empty. "cancel" refuses the
    // body; the exchange then ends with a CancellationError.
    virtual Disposition didReceiveResponse(const HttpResponse& response) = 0;
    virtual void didReceiveData(std::string_view chunk) = 0;
    // The head that was received (none when the exchange failed before one arrived) and the
    // error that ended the exchange: HttpError, CancellationError, or none on success.
    virtual void didComplete(const std::optional<HttpResponse>& response, std::exception_ptr error) = 0;
};

}  // namespace platform::foundation
