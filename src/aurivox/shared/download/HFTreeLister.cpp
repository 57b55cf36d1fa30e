/*
 * Walks a hub repository's tree pages and gathers the files into one flat list. The public call
 * owns the list and hands it to a recursive helper, which loops over the pages of one folder and
 * calls itself for each accepted subfolder, so files are appended in the order they are met.
 * Requests go through the caller's fetch operation; the one built here reads the offline switch at
 * each request, so turning it on during a listing stops the next page. Failures leave by
 * exception, and the partial list is lost with them.
 */
#include "aurivox/shared/download/HFTreeLister.h"

#include <set>

#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/Json.h"

namespace aurivox {
namespace {

using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Url;

const AppLogger& hfTreeListerLogger() {
    static const AppLogger instance(LogCategory::hfTreeLister);
    return instance;
}

// The path of a URL, as written (no percent-decoding).
std::string pathOf(const Url& url) {
    std::string_view text(url.absoluteString());
    const size_t scheme = text.find("://");
    if (scheme != std::string_view::npos) {
        text.remove_prefix(scheme + 3);
        const size_t slash = text.find('/');
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    return std::string(text.substr(0, text.find_first_of("?#")));
}

void listInto(std::vector<RemoteFile>& files, std::string_view repo, std::string_view revision,
              std::string_view startingAt, const HFTreeLister::IncludeRule& include, const HFTreeLister::Fetch& fetch) {
    std::string treePath = "tree/" + std::string(revision);
    if (!startingAt.empty()) treePath.append("/").append(startingAt);
    Url page = ModelRegistry::apiModels(repo, treePath);

    // Pages already requested for this folder; a recursive call starts with its own set. A URL
    // that cannot be inserted again ends a cursor cycle that would otherwise loop forever.
    std::set<std::string> fetched;
    while (true) {
        if (!fetched.insert(page.absoluteString()).second) {
            hfTreeListerLogger().warning("Pagination cursor for " +
                             (startingAt.empty() ? std::string("repo root") : std::string(startingAt)) + " repeats " +
                             ModelRegistry::redactingCredentials(page.absoluteString()) + "; stopping after " +
                             platform::foundation::countText(static_cast<std::int64_t>(fetched.size()), "page", "pages") + ".");
            return;
        }
        const auto response = fetch(page);
        // Tested before the body is looked at, so that a rate limit reaches the caller as one and
        // not as a parse error.
        if (response.status == 429 || response.status == 503) {
            std::string message = "Rate limited while listing files";
            if (!startingAt.empty()) message += " in " + std::string(startingAt);
            message += " (HTTP " + std::to_string(response.status) + ")";
            throw DownloadError::rateLimited(response.status, message);
        }
        HFClient::validateJSONResponse(response.body, startingAt);
        const Json entries = JsonText::parse(response.body);
        if (!entries.is_array()) throw DownloadError::invalidResponse();
        // The whole page is checked before an entry is used, so a malformed page adds no file and
        // starts no descent.
        for (const auto& entry : entries) {
            if (!entry.is_object()) throw DownloadError::invalidResponse();
        }
        for (const auto& entry : entries) {
            const auto path = entry.find("path");
            const auto type = entry.find("type");
            if (path == entry.end() || type == entry.end() || !path->is_string() || !type->is_string()) continue;
            const std::string& name = path->get_ref<const std::string&>();
            const std::string& kind = type->get_ref<const std::string&>();
            if (kind != "directory" && kind != "file") continue;
            if (!RemoteFile::isSafeRelativePath(name)) {
                hfTreeListerLogger().warning("Skipping listed path that is not a plain relative path: " +
                                 JsonText::write(Json(name)));
                continue;
            }
            if (kind == "directory") {
                // The listed path becomes the next starting point as it stands, not joined to the
                // present folder, so it has to count from the repository root.
                if (include(name, true)) listInto(files, repo, revision, name, include, fetch);
            } else if (include(name, false)) {
                const auto size = entry.find("size");
                // A missing or non-integer size is stored as -1, meaning unknown. ModelHub counts
                // it as 0 bytes in its totals and ModelCache::undersizedFiles passes over it.
                const bool integral = size != entry.end() && (size->is_number_integer() || size->is_number_unsigned());
                files.push_back(RemoteFile{name, integral ? size->get<std::int64_t>() : -1});
            }
        }
        const auto next = HFClient::nextPageURL(response);
        if (!next) return;
        page = *next;
    }
}

}  // namespace

HFTreeLister::Fetch HFTreeLister::fetch(const platform::foundation::UrlSession& session, std::stop_token stop) {
    return [&session, stop](const Url& url) {
        if (HFClient::offlineMode()) throw DownloadError::networkDisabled("listTree(" + pathOf(url) + ")");
        return session.data(HFClient::request(url), stop);
    };
}

std::vector<RemoteFile> HFTreeLister::listTree(std::string_view repoRemotePath, std::string_view revision,
                                               std::string_view startingAt, const IncludeRule& include,
                                               const Fetch& fetch) {
    std::vector<RemoteFile> files;
    listInto(files, repoRemotePath, revision, startingAt, include, fetch);
    return files;
}

}  // namespace aurivox
