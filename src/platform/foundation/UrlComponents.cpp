/*
 * Splits a URL reference by peeling parts off one string: fragment, query, scheme, then authority,
 * and what is left is the path. UrlComponents::parse drives this and hands the text between "//"
 * and the next "/" to parseAuthority, which fills user, password, host and port. Each part is
 * checked before it is stored, and the first bad one ends the parse with no value, so a
 * half-filled result never reaches the caller.
 */
#include "platform/foundation/UrlComponents.h"

#include <arpa/inet.h>

namespace platform::foundation {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
    switch (c) {
        case '!': case '$': case '&': case '\'': case '(': case ')':
        case '*': case '+': case ',': case ';': case '=': return true;
        default: return false;
    }
}

// Every byte is unreserved, a sub-delimiter, one of `extra`, or starts a "%XX" escape.
bool consistsOf(std::string_view text, std::string_view extra) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // An escape needs two more bytes. Text ending in "%4" fails here, which also keeps the
            // two reads below in range.
            if (i + 2 >= text.size()) return false;
            if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) return false;
    }
    return true;
}

bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text.front())) return false;
    for (const char c : text) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool isIpLiteral(std::string_view inside) {
    if (inside.empty()) return false;
    if (inside.front() == 'v' || inside.front() == 'V') {  // IPvFuture: "v" 1*HEXDIG "." 1*(unreserved / sub-delims / ":")
        const size_t dot = inside.find('.');
        // "v1.a" has its dot at index 2 and passes; "v.a" has no version digits and "v1." has
        // nothing after the dot, so both fail.
        if (dot == std::string_view::npos || dot < 2 || dot + 1 >= inside.size()) return false;
        for (size_t i = 1; i < dot; ++i) {
            if (!isHex(inside[i])) return false;
        }
        for (const char c : inside.substr(dot + 1)) {
            if (!isUnreserved(c) && !isSubDelim(c) && c != ':') return false;
        }
        return true;
    }
    in6_addr address{};
    return inet_pton(AF_INET6, std::string(inside).c_str(), &address) == 1;
}

// `valid` tells the two empty results apart: no digits is valid and means no port, while a
// non-digit or too large a number is invalid.
std::optional<int> parsePort(std::string_view digits, bool& valid) {
    valid = true;
    if (digits.empty()) return std::nullopt;
    long value = 0;
    for (const char c : digits) {
        if (!isDigit(c)) {
            valid = false;
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked after every digit, so `value` cannot overflow however long the text is: "65536"
        // stands at 6553 before its last digit and fails on it.
        if (value > 65535) {
            valid = false;
            return std::nullopt;
        }
    }
    return static_cast<int>(value);
}

bool parseAuthority(std::string_view authority, UrlComponents& out) {
    // The first "@" ends the user info. A second one stays in the host or port text, whose checks
    // reject it, so "a@b@c" fails.
    const size_t at = authority.find('@');
    if (at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        if (!consistsOf(userinfo, ":")) return false;
        const size_t colon = userinfo.find(':');
        // Only the first ":" splits: "u:p:q" gives user "u" and password "p:q". Without a colon
        // substr takes the whole text and the password stays absent.
        out.user = std::string(userinfo.substr(0, colon));
        if (colon != std::string_view::npos) out.password = std::string(userinfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    bool hasPort = false;
    // Brackets are handled first because the colons inside "[::1]:8080" would otherwise be taken
    // for the start of the port.
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || !isIpLiteral(authority.substr(1, close - 1))) return false;
        out.host = std::string(authority.substr(1, close - 1));
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            portText = after.substr(1);
            hasPort = true;
        }
    } else {
        const size_t colon = authority.find(':');
        const std::string_view host = authority.substr(0, colon);
        if (!consistsOf(host, "")) return false;
        out.host = std::string(host);
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            hasPort = true;
        }
    }
    if (hasPort) {
        bool valid = true;
        out.port = parsePort(portText, valid);
        if (!valid) return false;
    }
    return true;
}

}  // namespace

std::optional<UrlComponents> UrlComponents::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    UrlComponents out;

    // The fragment goes first because it may itself contain "?": "a#b?c" has the fragment "b?c"
    // and no query.
    const size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        const std::string_view fragment = text.substr(hash + 1);
        if (!consistsOf(fragment, ":@/?")) return std::nullopt;
        out.fragment = std::string(fragment);
        text = text.substr(0, hash);
    }
    const size_t question = text.find('?');
    if (question != std::string_view::npos) {
        const std::string_view query = text.substr(question + 1);
        if (!consistsOf(query, ":@/?")) return std::nullopt;
        out.query = std::string(query);
        text = text.substr(0, question);
    }

    // A scheme ends at the first ":" that comes before any "/".
    const size_t colon = text.find(':');
    // Without a "/" find gives npos, which is larger than any index, so "mailto:x" has a scheme.
    // In "a/b:c" the colon comes after the slash and stays in the path.
    if (colon != std::string_view::npos && colon < text.find('/')) {
        const std::string_view scheme = text.substr(0, colon);
        // Without a valid scheme the ":" would sit in the first segment of a relative path,
        // which the grammar forbids.
        if (!isScheme(scheme)) return std::nullopt;
        out.scheme = std::string(scheme);
        text.remove_prefix(colon + 1);
    }

    if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
        const size_t pathStart = text.find('/');
        if (!parseAuthority(text.substr(0, pathStart), out)) return std::nullopt;
        // The path keeps its leading "/"; "//host" alone leaves it empty.
        text = pathStart == std::string_view::npos ? std::string_view() : text.substr(pathStart);
    }

    if (!consistsOf(text, ":@/")) return std::nullopt;
    out.path = std::string(text);
    return out;
}

}  // namespace platform::foundation
