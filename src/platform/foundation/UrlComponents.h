#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

// The parts of a URL reference, read strictly by the generic syntax of RFC 3986 (absolute
// "https://user:pw@host:8080/a?q#f" or relative "/a/b", "a/b", "//host/a"). Every part is kept
// as written, not percent-decoded; the host of an IP literal is given without its brackets.
//
// parse() gives no value for text the grammar rejects: empty text, bytes outside the URL
// character set (spaces, quotes, "<>\\^`{|}", control and non-ASCII bytes), a "%" without two
// hexadecimal digits, a first path segment with ":" in a reference without scheme, a malformed
// IP literal, and a port that is not a decimal number up to 65535. A port written with no
// digits ("host:") counts as absent.
struct UrlComponents {
    std::optional<std::string> scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host;  // present when the reference has an authority ("//")
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static std::optional<UrlComponents> parse(std::string_view text);

    bool operator==(const UrlComponents&) const = default;
};

}  // namespace platform::foundation
