#include "aurivox/shared/download/ModelHub.h"

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/FileDownloader.h"
#include "aurivox/shared/download/HFClient.h"

namespace aurivox {

bool ModelHub::offlineMode() { return HFClient::offlineMode(); }

void ModelHub::setOfflineMode(bool on) { HFClient::setOfflineMode(on); }

const platform::foundation::UrlSession& ModelHub::session() { return HFClient::session(); }

std::string ModelHub::fetchFile(const platform::foundation::Url& url, std::string_view description, int maxAttempts,
                                double minBackoff, std::stop_token stop, const RetryPolicy::Wait& wait) {
    return FileDownloader::fetchData(url, description, maxAttempts, minBackoff, std::nullopt, std::move(stop), wait);
}

platform::foundation::HttpResponse ModelHub::fetchWithAuth(const platform::foundation::Url& url, std::stop_token stop) {
    const std::string operation = "fetchWithAuth(" + url.absoluteString() + ")";
    if (offlineMode()) throw DownloadError::networkDisabled(operation);
    return HFClient::session().data(HFClient::request(url), std::move(stop));
}

}  // namespace aurivox
