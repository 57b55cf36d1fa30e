#pragma once

#include <string>
#include <string_view>

namespace mirelo::testing {

// Texts that are not valid UTF-8, for properties that must hold whatever bytes come in. Even
// seeds give random bytes; odd seeds give text a voice would read (words, numbers, times,
// markup, accented letters, Chinese and Japanese, emoji) with broken sequences put in: stray
// continuation bytes, truncated sequences, surrogates, overlong forms, bytes never used.
class BrokenUtf8 {
public:
    static std::string text(unsigned seed);
    // The bytes as decimal numbers, for a failure's message.
    static std::string bytes(std::string_view text);
};

}  // namespace mirelo::testing
