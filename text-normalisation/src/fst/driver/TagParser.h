#pragma once

#include "fst/driver/Field.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veve::fst::driver {

// Reads the tagged text a classify grammar writes: tokens { cardinal { integer: "twelve" } }
// and so on. A field is a name and then a colon and a value (a text, quoted or not, that ends
// at a double quote followed by a space or by the end), a brace and a nested list, or, for
// preserve_order alone, a flag. The parser never fails: what it cannot read ends the list, an
// unclosed value runs to the end, a missing closing brace is forgiven. White space is the
// Unicode White_Space property. One parser reads one text once; its position only moves on.
class TagParser {
public:
    explicit TagParser(std::string_view tagged);

    // The fields from the current position up to the end, a closing brace (left unread) or
    // something that cannot start a name.
    std::vector<Field> fields();

    // The next of those fields, or none where the list ends: a long text's tokens read one at a
    // time, so that only the one being spoken is held.
    std::optional<Field> field();

private:
    bool at_end() const { return at_ >= text_.size(); }
    void skip_white_space();
    std::string read_value();

    // The tagged text as valid UTF-8 (what is not becomes U+FFFD), read byte by byte: every
    // character the syntax names is ASCII, and an ASCII byte of valid UTF-8 is that character.
    std::string text_;
    size_t at_ = 0;
};

}  // namespace veve::fst::driver
