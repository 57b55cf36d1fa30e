#pragma once

namespace aurivox {

// The writing systems of the recognizer's European languages.
enum class Script {
    latin,
    cyrillic,
    greek,
};

// Whether a script accepts one Unicode scalar:
//   latin:    U+0020-007F, U+00A0-024F, U+0300-036F, U+1E00-1EFF;
//   cyrillic: U+0400-04FF, or U+0020-007F but no ASCII letter;
//   greek:    U+0300-03FF, U+1F00-1FFF, or U+0020-007F but no ASCII letter.
// Anything else, control characters included, is foreign to the script.
bool accepts(Script script, char32_t scalar);

}  // namespace aurivox
