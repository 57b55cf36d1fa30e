#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "aurivox/shared/download/RetryPolicy.h"
#include "platform/foundation/HttpResponse.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlSession.h"

namespace aurivox {

// The speech package's static entry point for getting model files onto the machine: the
// offline switch, the shared session and the small-file fetches. Stateless apart from the
// switch, which lives in HFClient.
class ModelHub {
public:
    // The process-wide offline switch (HFClient::offlineMode): while on, nothing of the model
    // hub reaches the network.
    static bool offlineMode();
    static void setOfflineMode(bool on);

    // The hub client's shared session.
    static const platform::foundation::UrlSession& session();

    // A small file into memory through the shared session (FileDownloader::fetchData): rate
    // limits, 5xx answers, HTML pages and transient network failures are retried; a 404
    // fails at once. `wait` empty: really sleeping between attempts.
    static std::string fetchFile(const platform::foundation::Url& url, std::string_view description, int maxAttempts,
                                 double minBackoff, std::stop_token stop = {}, const RetryPolicy::Wait& wait = {});

    // One GET with the hub's token rule and time-out through the shared session; body and
    // response as they come, unchecked and not retried. Refused while offline
    // (DownloadError::networkDisabled "fetchWithAuth(<url>)").
    static platform::foundation::HttpResponse fetchWithAuth(const platform::foundation::Url& url,
                                                            std::stop_token stop = {});
};

}  // namespace aurivox
