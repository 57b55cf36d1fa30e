/*
 * Decides by fixed code point ranges whether a character fits a script.
 */
#include "aurivox/shared/Script.h"

namespace aurivox {
namespace {

constexpr bool within(char32_t scalar, char32_t first, char32_t last) { return scalar >= first && scalar <= last; }

// Leaves digits, spaces and punctuation usable in Cyrillic and Greek text: '5' passes for all
// three scripts, 'A' for latin alone.
constexpr bool asciiWithoutLetters(char32_t scalar) {
    return within(scalar, 0x20, 0x7F) && !within(scalar, U'A', U'Z') && !within(scalar, U'a', U'z');
}

}  // namespace

bool accepts(Script script, char32_t scalar) {
    switch (script) {
        case Script::latin:
            return within(scalar, 0x20, 0x7F) || within(scalar, 0xA0, 0xFF) || within(scalar, 0x100, 0x24F) ||
                   within(scalar, 0x300, 0x36F) || within(scalar, 0x1E00, 0x1EFF);
        case Script::cyrillic: return within(scalar, 0x400, 0x4FF) || asciiWithoutLetters(scalar);
        case Script::greek:
            // The first range takes in the combining marks from U+0300 along with the Greek block.
            return within(scalar, 0x300, 0x3FF) || within(scalar, 0x1F00, 0x1FFF) || asciiWithoutLetters(scalar);
    }
    return false;
}

}  // namespace aurivox
