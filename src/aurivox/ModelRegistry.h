#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Environment.h"
#include "platform/foundation/ProxyDictionary.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// Where the speech package fetches its model files from, and the shape of every hub address.
//
// Three process-wide settings move downloads to another server or model version without a
// code change: a base-address override (setBaseURL, else REGISTRY_URL, else
// MODEL_REGISTRY_URL, else the public hub), a map that rewrites repository paths and a map
// that pins revisions per repository. They are read on every call and guarded by no lock:
// hosts set them before the first download or load starts; reading them from several
// threads at once is safe while nobody writes.
//
// The address builders join their pieces with one "/" each, trim nothing and add no
// percent-encoding; the whole text is then read as a URL reference and refused with
// Error::invalidURL when it is not one.
class ModelRegistry {
public:
    using Environment = platform::foundation::Environment;

    class Error : public std::exception {
    public:
        enum class Kind { invalidURL };

        // The text that did not form a URL.
        static Error invalidURL(std::string text);

        Kind kind() const { return kind_; }
        const std::string& text() const { return text_; }
        // "Invalid URL construction: " and the text.
        const std::string& description() const { return description_; }
        const char* what() const noexcept override { return description_.c_str(); }

    private:
        Error(Kind kind, std::string text);

        Kind kind_;
        std::string text_;
        std::string description_;
    };

    // The base address, chosen afresh on every read: the override set in code, else
    // REGISTRY_URL, else MODEL_REGISTRY_URL (a variable counts when it is set, even to ""),
    // else the public hub "https://huggingface.co". Used verbatim.
    static std::string baseURL(const Environment& env = Environment::process());
    // Stores the override; from then on the environment no longer matters. There is no way
    // back for the rest of the process.
    static void setBaseURL(std::string url);

    // Keys: a repository path as the catalogue gives it (Repo::remotePath), or a leading part
    // of one that ends before a "/". Values: the path to fetch from instead, or the revision
    // to fetch instead. Both maps start empty, made once on first access.
    static std::map<std::string, std::string>& repoOverrides();
    static std::map<std::string, std::string>& revisionOverrides();

    // "<base>/<mapped repo>/resolve/<revision>/<path>"; the revision goes in as given.
    static platform::foundation::Url resolveModel(std::string_view repo, std::string_view path,
                                                  std::string_view revision,
                                                  const Environment& env = Environment::process());
    // "<base>/api/models/<mapped repo>/<path>"
    static platform::foundation::Url apiModels(std::string_view repo, std::string_view path,
                                               const Environment& env = Environment::process());
    // "<base>/api/datasets/<dataset>/<path>"; datasets are not mapped.
    static platform::foundation::Url apiDatasets(std::string_view dataset, std::string_view path,
                                                 const Environment& env = Environment::process());
    // "<base>/datasets/<dataset>/resolve/main/<path>"
    static platform::foundation::Url resolveDataset(std::string_view dataset, std::string_view path,
                                                    const Environment& env = Environment::process());
    // "<base>/datasets/<dataset>/resolve/main" as plain text, never read as a URL.
    static std::string resolveDatasetBase(std::string_view dataset, const Environment& env = Environment::process());

    // The repository path after repoOverrides: the longest key that equals the path, or
    // that followed by "/" begins it, is replaced by its value; otherwise unchanged.
    static std::string mapRepoPath(std::string_view repo);
    // The revision after revisionOverrides, keyed by the unmapped repository path as in
    // mapRepoPath; `defaultRevision` when no key matches.
    static std::string mapRevision(std::string_view repo, std::string_view defaultRevision);

    // The text with the user name and password of every address in it ("<scheme>://<user>:
    // <password>@<host>...") shown as "***" ("***:***" when a password is given), for log lines
    // that quote an address or an error holding one. The rest of the text is kept as it is.
    static std::string redactingCredentials(std::string_view text);

    // Proxy entries for the hub's URL session, from the lower-case `https_proxy` and
    // `http_proxy` only; none when neither gives a usable proxy. A value must read as a URL
    // with a host and an explicit port; otherwise the warning "Invalid <HTTPS|HTTP> proxy URL:
    // <text>" is logged (user name and password shown as "***") and that type is left out.
    // Each configured type logs "Configured <type> proxy: <host>:<port>" at info level.
    // Only the hub session applies the result, once, when it is made.
    static std::optional<platform::foundation::ProxyDictionary> configureProxySettings(
        const Environment& env = Environment::process());
};

}  // namespace aurivox
