#include "platform/foundation/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/foundation/CancellationError.h"
#include "platform/foundation/HttpError.h"

namespace platform::foundation {
namespace {

using Clock = std::chrono::steady_clock;

// The longest single wait for the socket; a stop request wakes the wait at once anyway.
constexpr auto pollSlice = std::chrono::milliseconds(250);

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the callbacks fill in while the transfer runs (all on the calling thread).
struct Transfer {
    HttpResponse response;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t downloaded = 0;
    curl_off_t uploaded = 0;
};

size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    transfer.response.body.append(data, size * count);
    transfer.lastActivity = Clock::now();
    return size * count;
}

std::string trimmedField(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

size_t onHeader(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    transfer.lastActivity = Clock::now();
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new response begins (after a redirect or an interim 100): only the last one counts.
        transfer.response.headers.clear();
        return line.size();
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
        transfer.response.headers.push_back({trimmedField(line.substr(0, colon)), trimmedField(line.substr(colon + 1))});
    return line.size();
}

int onProgress(void* context, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& transfer = *static_cast<Transfer*>(context);
    if (downloaded != transfer.downloaded || uploaded != transfer.uploaded) {
        transfer.downloaded = downloaded;
        transfer.uploaded = uploaded;
        transfer.lastActivity = Clock::now();
    }
    return 0;
}

HttpError errorFor(CURLcode code, const char* detail) {
    const std::string text = detail && *detail ? detail : curl_easy_strerror(code);
    switch (code) {
        case CURLE_URL_MALFORMAT: return HttpError(HttpError::Kind::badURL, text);
        case CURLE_UNSUPPORTED_PROTOCOL: return HttpError(HttpError::Kind::unsupportedURL, text);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpError(HttpError::Kind::cannotFindHost, text);
        case CURLE_COULDNT_CONNECT: return HttpError(HttpError::Kind::cannotConnect, text);
        case CURLE_OPERATION_TIMEDOUT: return HttpError(HttpError::Kind::timedOut, text);
        default: return HttpError(HttpError::Kind::transport, text);
    }
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
    HttpResponse probe;
    probe.headers = headers;
    return probe.header(name).has_value();
}

}  // namespace

const HttpClient& HttpClient::shared() {
    static const HttpClient client;
    return client;
}

HttpResponse HttpClient::send(const HttpRequest& request, std::stop_token stop) const {
    if (stop.stop_requested()) throw CancellationError();
    const std::string scheme = request.url.scheme();
    if (scheme.empty()) throw HttpError(HttpError::Kind::badURL, request.url.absoluteString());
    if (scheme != "http" && scheme != "https") throw HttpError(HttpError::Kind::unsupportedURL, scheme);
    initialiseOnce();

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi) throw HttpError(HttpError::Kind::transport, "could not start a transfer");

    Transfer transfer;
    char detail[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.absoluteString().c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    // Our own clock below enforces the idle time-out; libcurl's connect limit only backs it up.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<long long>(1, request.timeout.count())));

    if (request.method == "GET") {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.method == "POST" || !request.body.empty()) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    curl_slist* rawHeaders = nullptr;
    const auto addHeader = [&rawHeaders](const std::string& line) {
        if (curl_slist* grown = curl_slist_append(rawHeaders, line.c_str())) rawHeaders = grown;
    };
    for (const auto& header : request.headers) {
        // libcurl reads "Name:" as "remove this header" and "Name;" as "send it empty".
        addHeader(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    // No hidden "Expect: 100-continue" round trip and no form content type the caller did not ask for.
    if (!hasHeader(request.headers, "Expect")) addHeader("Expect:");
    if (!hasHeader(request.headers, "Content-Type")) addHeader("Content-Type:");
    std::unique_ptr<curl_slist, ListDeleter> headerList(rawHeaders);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());

    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK)
        throw HttpError(HttpError::Kind::transport, "could not start a transfer");
    struct Detach {
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl_multi_remove_handle(multi, easy); }
    } detach{multi.get(), handle};

    // Wakes the wait below the moment the caller gives up.
    CURLM* multiHandle = multi.get();
    std::stop_callback wake(stop, [multiHandle] { curl_multi_wakeup(multiHandle); });

    const auto started = Clock::now();
    transfer.lastActivity = started;
    const Clock::time_point totalDeadline =
        request.totalTimeout ? started + *request.totalTimeout : Clock::time_point::max();

    int running = 1;
    while (true) {
        if (curl_multi_perform(multiHandle, &running) != CURLM_OK)
            throw HttpError(HttpError::Kind::transport, "the transfer failed");
        if (running == 0) break;
        if (stop.stop_requested()) throw CancellationError();
        const auto now = Clock::now();
        const auto deadline = std::min(transfer.lastActivity + request.timeout, totalDeadline);
        if (now >= deadline) {
            throw HttpError(HttpError::Kind::timedOut, now >= totalDeadline ? "the exchange took too long"
                                                                            : "no data for the request's time-out");
        }
        const auto wait = std::min<Clock::duration>(deadline - now, pollSlice);
        const int waitMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
        curl_multi_poll(multiHandle, nullptr, 0, std::max(1, waitMs), nullptr);
    }

    CURLcode result = CURLE_OK;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multiHandle, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == handle) result = message->data.result;
    }
    if (result != CURLE_OK) throw errorFor(result, detail);

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.status = static_cast<int>(status);
    return std::move(transfer.response);
}

}  // namespace platform::foundation
