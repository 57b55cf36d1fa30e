#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace aurivox {

// One recognised SSML element of a text: its kind with its attributes and content, taken
// verbatim (no entity decoding, no trimming), and the span of the whole element from the "<" of
// its opening tag to the ">" of its closing tag, as UTF-8 byte offsets [begin, end).
struct SSMLParsedTag {
    struct Phoneme {
        std::string alphabet = "ipa";  // "ipa" when the tag names none
        std::string ph;
        std::string content;
        bool operator==(const Phoneme&) const = default;
    };
    struct Sub {
        std::string alias;
        std::string content;
        bool operator==(const Sub&) const = default;
    };
    struct SayAs {
        std::string interpretAs;
        std::optional<std::string> format;  // absent when the tag has no format attribute
        std::string content;
        bool operator==(const SayAs&) const = default;
    };
    using TagType = std::variant<Phoneme, Sub, SayAs>;

    TagType type;
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const SSMLParsedTag&) const = default;
};

}  // namespace aurivox
