/*
 * Keeps a URL as its text and works out the scheme and path from that text on each call. File URLs
 * are built by normalising a path and percent-encoding it; path() goes the other way, cutting the
 * text down to the path and decoding it. The methods that derive a new URL take that decoded path,
 * change it and build a file URL again, so encoding is never applied twice.
 */
#include "platform/foundation/Url.h"

#include <cctype>

#include "platform/foundation/UrlComponents.h"

namespace platform::foundation {
namespace {

// '%', '?' and '#' are left out on purpose: encoded, they cannot be mistaken for an escape, a
// query or a fragment when path() reads the URL back.
bool isUnreservedPathByte(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == '!' || c == '$' ||
           c == '&' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' ||
           c == '=' || c == ':' || c == '@';
}

size_t schemeLength(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':') return i;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (schemeLength(text) > 0) return Url(std::string(text));
    // A trailing slash is the only sign of a folder here; the disk is not consulted.
    if (text.front() == '/') return fileURL(std::string(text), text.back() == '/');
    return std::nullopt;
}

std::optional<Url> Url::fromString(std::string_view text) {
    if (!UrlComponents::parse(text)) return std::nullopt;
    return Url(std::string(text));
}

Url Url::fileURL(const std::filesystem::path& path, bool isDirectory) {
    std::string text = path.lexically_normal().string();
    if (text.empty() || text.front() != '/') text = (std::filesystem::current_path() / text).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (isDirectory && text != "/") text.push_back('/');
    return Url("file://" + percentEncodePath(text));
}

std::string Url::scheme() const {
    const size_t length = schemeLength(text_);
    std::string out = text_.substr(0, length);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::filesystem::path Url::path() const {
    std::string_view rest(text_);
    const size_t length = schemeLength(rest);
    if (length > 0) rest.remove_prefix(length + 1);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        // The host is skipped; a URL that ends after it has the path "/".
        rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    }
    // Cut before decoding, or a file name holding an encoded "?" (%3F) would be cut short.
    const size_t query = rest.find_first_of("?#");
    if (query != std::string_view::npos) rest = rest.substr(0, query);
    std::string decoded = percentDecode(rest);
    while (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
    return decoded;
}

std::string Url::lastPathComponent() const { return path().filename().string(); }

std::string Url::pathExtension() const {
    const std::string ext = path().extension().string();
    // Drops the dot that the standard library keeps: ".txt" becomes "txt".
    return ext.empty() ? ext : ext.substr(1);
}

Url Url::appending(std::string_view component, bool isDirectory) const {
    return fileURL(path() / std::string(component), isDirectory);
}

Url Url::deletingLastPathComponent() const { return fileURL(path().parent_path(), true); }

std::string Url::percentEncodePath(std::string_view path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreservedPathByte(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High four bits first: byte 0xE9 becomes "%E9". Text beyond ASCII is encoded byte by
            // byte.
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

std::string Url::percentDecode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A truncated or non-hex escape such as "%4" or "%zz" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex(text[i + 1]);
            const int low = hex(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high << 4 | low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace platform::foundation
