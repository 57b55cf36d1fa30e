#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace mirelo::testing {

// Damaged forms of a good JSON file, as a hand edit, an editor or a cut-off write leave them.
// One generator per test, with a fixed seed; every form it gives names its kind and seed in
// `describe()`, so a failing one can be made again.
class FileDamage {
public:
    enum class Kind {
        notJson,      // a slip of the hand: a trailing comma, a quote gone, a stray character
        badElement,   // valid JSON, one element or member that does not decode
        truncated,    // cut off before its end
        empty,        // no text, or only white space
        halfWritten,  // the start of the text, then what an unfinished write leaves (NUL bytes)
    };
    static constexpr Kind allKinds[] = {Kind::notJson, Kind::badElement, Kind::truncated, Kind::empty,
                                        Kind::halfWritten};

    struct Form {
        Kind kind;
        std::string bytes;
        std::uint32_t seed;
        std::string describe() const;
    };

    // Spoils one element or member of a good document of the file (the one form that needs to
    // know what the file holds).
    using SpoilElement = std::function<void(platform::foundation::Json& document, std::mt19937& random)>;

    FileDamage(std::uint32_t seed, SpoilElement spoilElement);

    // A damaged form of `good` (the file's text) of the given kind; never text that still reads
    // as `good` reads.
    Form of(const std::string& good, Kind kind);
    // Of a kind chosen at random.
    Form any(const std::string& good);
    std::mt19937& random() { return random_; }

    static const char* name(Kind kind);

private:
    std::string notJson(const std::string& good);
    std::uint32_t seed_;
    std::uint32_t drawn_ = 0;
    std::mt19937 random_;
    SpoilElement spoilElement_;
};

}  // namespace mirelo::testing
