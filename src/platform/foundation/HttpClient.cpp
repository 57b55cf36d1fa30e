#include "platform/foundation/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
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
    Transfer(const HttpRequest& request, HttpStreamDelegate& delegate, std::stop_token stop)
        : request(request), delegate(delegate), stop(std::move(stop)) {}

    const HttpRequest& request;
    HttpStreamDelegate& delegate;
    std::stop_token stop;
    HttpResponse head;                      // the response whose head is being read
    std::optional<HttpResponse> finalHead;  // handed to the delegate
    bool refused = false;                   // the delegate answered "cancel"
    std::exception_ptr callbackError;       // a delegate callback threw
    Clock::time_point lastActivity = Clock::now();
    curl_off_t downloaded = 0;
    curl_off_t uploaded = 0;
};

std::string trimmedField(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// "HTTP/1.1 206 Partial Content" -> 206; 0 when the line holds no status.
int statusOfLine(std::string_view line) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    int status = 0;
    for (size_t i = space + 1; i < line.size() && i < space + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) return 0;
        status = status * 10 + (line[i] - '0');
    }
    return status;
}

// Whether libcurl goes on to another response after this head: an interim answer, or a
// redirect it follows (the codes it follows, with a Location to go to).
bool isFinal(const HttpResponse& head, const HttpRequest& request) {
    if (head.status >= 100 && head.status <= 199) return false;
    const bool redirect =
        head.status == 301 || head.status == 302 || head.status == 303 || head.status == 307 || head.status == 308;
    return !(request.followRedirects && redirect && head.header("Location"));
}

// False when the delegate refused the response or threw.
bool deliverHead(Transfer& transfer) {
    transfer.finalHead = transfer.head;
    try {
        if (transfer.delegate.didReceiveResponse(*transfer.finalHead) == HttpStreamDelegate::Disposition::cancel) {
            transfer.refused = true;
            return false;
        }
    } catch (...) {
        transfer.callbackError = std::current_exception();
        return false;
    }
    return true;
}

size_t onHeader(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    transfer.lastActivity = Clock::now();
    const std::string_view line(data, size * count);
    if (transfer.finalHead) return line.size();  // trailers after the body: not part of the head
    if (line.starts_with("HTTP/")) {
        // A new response begins (after a redirect or an interim 100): only the last one counts.
        transfer.head = HttpResponse();
        transfer.head.status = statusOfLine(line);
        return line.size();
    }
    if (line == "\r\n" || line == "\n") {
        if (isFinal(transfer.head, transfer.request) && !deliverHead(transfer)) return 0;
        return line.size();
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && colon > 0)
        transfer.head.headers.push_back({trimmedField(line.substr(0, colon)), trimmedField(line.substr(colon + 1))});
    return line.size();
}

size_t onBody(char* data, size_t size, size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const size_t length = size * count;
    transfer.lastActivity = Clock::now();
    // Nothing more reaches the delegate once the exchange is being stopped.
    if (transfer.stop.stop_requested()) return length == 0 ? 1 : 0;
    if (!transfer.finalHead) return length;  // the body of a response that is not the final one
    try {
        transfer.delegate.didReceiveData(std::string_view(data, length));
    } catch (...) {
        transfer.callbackError = std::current_exception();
        return length == 0 ? 1 : 0;
    }
    return length;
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
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING: return HttpError(HttpError::Kind::networkConnectionLost, text);
        case CURLE_SSL_CONNECT_ERROR: return HttpError(HttpError::Kind::secureConnectionFailed, text);
        default: return HttpError(HttpError::Kind::transport, text);
    }
}

bool hasHeader(const HttpHeaders& headers, std::string_view name) {
    HttpResponse probe;
    probe.headers = headers;
    return probe.header(name).has_value();
}

// The proxy for `scheme` from the dictionary's entries, "" for none.
std::string proxyFor(const ProxyDictionary& proxies, const std::string& scheme) {
    const bool secure = scheme == "https";
    const auto enable = proxies.find(secure ? kCFNetworkProxiesHTTPSEnable : kCFNetworkProxiesHTTPEnable);
    const auto host = proxies.find(secure ? kCFNetworkProxiesHTTPSProxy : kCFNetworkProxiesHTTPProxy);
    const auto port = proxies.find(secure ? kCFNetworkProxiesHTTPSPort : kCFNetworkProxiesHTTPPort);
    if (enable == proxies.end() || host == proxies.end() || port == proxies.end()) return "";
    const bool* enabled = std::get_if<bool>(&enable->second);
    const std::string* hostName = std::get_if<std::string>(&host->second);
    const std::int64_t* portNumber = std::get_if<std::int64_t>(&port->second);
    if (!enabled || !*enabled || !hostName || hostName->empty() || !portNumber) return "";
    const bool literal = hostName->find(':') != std::string::npos;  // an IPv6 address
    return "http://" + (literal ? "[" + *hostName + "]" : *hostName) + ":" + std::to_string(*portNumber);
}

// A delegate that collects the whole body, for send().
class Collector final : public HttpStreamDelegate {
public:
    Disposition didReceiveResponse(const HttpResponse& response) override {
        response_ = response;
        return Disposition::allow;
    }
    void didReceiveData(std::string_view chunk) override { response_.body.append(chunk); }
    void didComplete(const std::optional<HttpResponse>&, std::exception_ptr error) override { error_ = error; }

    HttpResponse take() {
        if (error_) std::rethrow_exception(error_);
        return std::move(response_);
    }

private:
    HttpResponse response_;
    std::exception_ptr error_;
};

// Runs the exchange; the error that ended it, or none.
std::exception_ptr perform(const HttpRequest& request, Transfer& transfer) {
    const std::stop_token& stop = transfer.stop;
    if (stop.stop_requested()) return std::make_exception_ptr(CancellationError());
    const std::string scheme = request.url.scheme();
    if (scheme.empty())
        return std::make_exception_ptr(HttpError(HttpError::Kind::badURL, request.url.absoluteString()));
    if ((scheme != "http" || request.secureOnly) && scheme != "https")
        return std::make_exception_ptr(HttpError(HttpError::Kind::unsupportedURL, scheme));
    initialiseOnce();

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        return std::make_exception_ptr(HttpError(HttpError::Kind::transport, "could not start a transfer"));

    char detail[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.absoluteString().c_str());
    const char* protocols = request.secureOnly ? "https" : "http,https";
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    if (request.trustedCertificates) curl_easy_setopt(handle, CURLOPT_CAINFO, request.trustedCertificates->c_str());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    // Credentials the caller set go to the first host only, never to where a redirect leads.
    curl_easy_setopt(handle, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    // A proxy's "200 Connection established" is not the server's answer.
    curl_easy_setopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // Our own clock below enforces the idle time-out; libcurl's connect limit only backs it up.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<long long>(1, request.timeout.count())));

    std::string proxy;
    if (request.proxies) {
        proxy = proxyFor(*request.proxies, scheme);
        // An explicit "" keeps libcurl from reading proxies (and exceptions) from the environment.
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(handle, CURLOPT_NOPROXY, "");
    }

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
        return std::make_exception_ptr(HttpError(HttpError::Kind::transport, "could not start a transfer"));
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
            return std::make_exception_ptr(HttpError(HttpError::Kind::transport, "the transfer failed"));
        if (transfer.refused) return std::make_exception_ptr(CancellationError());
        if (transfer.callbackError) return transfer.callbackError;
        if (running == 0) break;
        if (stop.stop_requested()) return std::make_exception_ptr(CancellationError());
        const auto now = Clock::now();
        const auto deadline = std::min(transfer.lastActivity + request.timeout, totalDeadline);
        if (now >= deadline) {
            return std::make_exception_ptr(
                HttpError(HttpError::Kind::timedOut,
                          now >= totalDeadline ? "the exchange took too long" : "no data for the request's time-out"));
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
    if (result != CURLE_OK) {
        // A body write refused because of a stop request ends the read, not the network.
        if (stop.stop_requested()) return std::make_exception_ptr(CancellationError());
        return std::make_exception_ptr(errorFor(result, detail));
    }

    if (!transfer.finalHead) {
        // A head that ended without its blank line still is the answer.
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        transfer.head.status = static_cast<int>(status);
        if (!deliverHead(transfer)) {
            return transfer.callbackError ? transfer.callbackError : std::make_exception_ptr(CancellationError());
        }
    }
    return nullptr;
}

}  // namespace

const HttpClient& HttpClient::shared() {
    static const HttpClient client;
    return client;
}

HttpResponse HttpClient::send(const HttpRequest& request, std::stop_token stop) const {
    Collector collector;
    stream(request, collector, std::move(stop));
    return collector.take();
}

void HttpClient::stream(const HttpRequest& request, HttpStreamDelegate& delegate, std::stop_token stop) const {
    Transfer transfer(request, delegate, std::move(stop));
    const std::exception_ptr error = perform(request, transfer);
    delegate.didComplete(transfer.finalHead, error);
}

}  // namespace platform::foundation
