#include "fst/driver/TagParser.h"

#include "platform/foundation/Text.h"

namespace veve::fst::driver {
namespace {

using platform::foundation::Text;

bool is_name_character(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
}

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace

TagParser::TagParser(std::string_view tagged) : text_(Text::scalars(tagged)) {}

void TagParser::skip_white_space() {
    while (!at_end() && Text::isWhitespace(text_[at_])) ++at_;
}

std::string TagParser::read_value() {
    const size_t start = at_;
    size_t end = text_.size();
    while (!at_end()) {
        const char32_t c = text_[at_++];
        // Only a quote followed by a space or by the end closes the value.
        if (c == U'"' && (at_end() || text_[at_] == U' ')) {
            end = at_ - 1;
            break;
        }
    }
    return Text::fromScalars(std::u32string_view(text_).substr(start, end - start));
}

std::vector<Field> TagParser::fields() {
    std::vector<Field> read;
    while (true) {
        skip_white_space();
        if (at_end() || text_[at_] == U'}') return read;
        const size_t nameStart = at_;
        while (!at_end() && is_name_character(text_[at_])) ++at_;
        if (at_ == nameStart) return read;
        // Name characters are ASCII.
        std::string ownName;
        ownName.reserve(at_ - nameStart);
        for (size_t i = nameStart; i < at_; ++i) ownName += static_cast<char>(text_[i]);
        if (!at_end()) skip_white_space();
        if (ownName == "preserve_order") {
            if (!at_end() && text_[at_] == U':') ++at_;
            skip_white_space();
            while (!at_end() && is_ascii_letter(text_[at_])) ++at_;
            read.push_back({std::move(ownName), Val{Val::Flag{}}});
            continue;
        }
        skip_white_space();
        if (!at_end() && text_[at_] == U':') {
            ++at_;
            skip_white_space();
            if (!at_end() && text_[at_] == U'"') ++at_;
            read.push_back({std::move(ownName), Val{read_value()}});
            continue;
        }
        // A brace opens a nested list; anything else is read as one too, which stops at once
        // on a character that cannot start a name and leaves the group empty.
        if (!at_end() && text_[at_] == U'{') ++at_;
        std::vector<Field> nested = fields();
        skip_white_space();
        if (!at_end() && text_[at_] == U'}') ++at_;
        read.push_back({std::move(ownName), Val{std::move(nested)}});
    }
}

}  // namespace veve::fst::driver
