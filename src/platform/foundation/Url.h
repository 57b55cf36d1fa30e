#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// A URL kept as its absolute string. File URLs ("file:///tmp/a%20b.caf") convert to and
// from local paths with percent-encoding; a folder's file URL ends in "/".
class Url {
public:
    Url() = default;

    // Any non-empty text that starts with a scheme ("https:", "file:") is taken as it is;
    // an absolute path without a scheme becomes a file URL. Other text gives no value.
    static std::optional<Url> parse(std::string_view text);
    // Any URL reference the strict generic syntax accepts (UrlComponents), absolute or
    // relative, kept exactly as written; no value for text it rejects.
    static std::optional<Url> fromString(std::string_view text);
    static Url fileURL(const std::filesystem::path& path, bool isDirectory = false);

    const std::string& absoluteString() const { return text_; }
    std::string scheme() const;  // lower-case, without ":"
    bool isFileURL() const { return scheme() == "file"; }

    // The local path of a file URL, percent-decoded, without a trailing "/" (except "/").
    std::filesystem::path path() const;
    std::string lastPathComponent() const;
    std::string pathExtension() const;

    Url appending(std::string_view component, bool isDirectory = false) const;  // file URLs only
    Url deletingLastPathComponent() const;                                     // file URLs only

    static std::string percentEncodePath(std::string_view path);
    static std::string percentDecode(std::string_view text);

    auto operator<=>(const Url&) const = default;

private:
    explicit Url(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace platform::foundation
