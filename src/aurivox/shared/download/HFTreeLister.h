#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/shared/download/RemoteFile.h"
#include "platform/foundation/HttpResponse.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UrlSession.h"

namespace aurivox {

// Lists the files of a hub repository with their sizes, page by page and folder by folder.
class HFTreeLister {
public:
    // Takes a page URL, answers the response (status not judged) or throws.
    using Fetch = std::function<platform::foundation::HttpResponse(const platform::foundation::Url& url)>;
    // Whether to keep a file (isFolder false) or descend into a folder (isFolder true).
    using IncludeRule = std::function<bool(const std::string& path, bool isFolder)>;

    // A request operation over `session` (which must outlive it): refuses while the offline
    // switch is on (DownloadError::networkDisabled "listTree(<url path>)"), then sends a GET
    // with the hub's token and time-out. `stop` cancels the requests it sends.
    static Fetch fetch(const platform::foundation::UrlSession& session, std::stop_token stop = {});

    // The files under `startingAt` ("" for the root) of the repository at `revision`, in the
    // hub's order with each folder's files at the folder's place. Follows "Link" next pages
    // (stopping with a warning when a page comes back) and descends depth first into the
    // folders the rule accepts. Entries whose path is unsafe (RemoteFile::isSafeRelativePath)
    // are skipped with a warning. Throws DownloadError (rateLimited for 429 and 503,
    // htmlErrorResponse, invalidResponse for anything but a list of objects), the JSON
    // parser's error, ModelRegistry::Error and whatever `fetch` throws.
    static std::vector<RemoteFile> listTree(std::string_view repoRemotePath, std::string_view revision,
                                            std::string_view startingAt, const IncludeRule& include,
                                            const Fetch& fetch);
};

}  // namespace aurivox
