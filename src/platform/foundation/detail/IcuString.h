#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace platform::foundation::detail {

// UTF-8 <-> ICU's UTF-16 strings; invalid UTF-8 becomes U+FFFD.
inline icu::UnicodeString toUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace platform::foundation::detail
