#include "fst/driver/TagParser.h"

#include "ascii.h"
#include "platform/foundation/Text.h"

namespace veve::fst::driver {
namespace {

using platform::foundation::Text;

bool is_name_character(char c) { return ascii::is_alphanumeric(c) || c == '_'; }

std::string valid_utf8(std::string_view text) {
    if (ascii::is_ascii(text) || Text::isValidUtf8(text)) return std::string(text);
    return Text::fromScalars(Text::scalars(text));
}

}  // namespace

TagParser::TagParser(std::string_view tagged) : text_(valid_utf8(tagged)) {}

void TagParser::skip_white_space() {
    while (!at_end()) {
        const auto byte = static_cast<unsigned char>(text_[at_]);
        if (byte < 0x80) {
            // The ASCII white space: tab to carriage return, and the space.
            if (byte != ' ' && (byte < '\t' || byte > '\r')) return;
            ++at_;
            continue;
        }
        size_t after = at_;
        if (!Text::isWhitespace(Text::nextScalar(text_, after))) return;
        at_ = after;
    }
}

std::string TagParser::read_value() {
    const size_t start = at_;
    size_t end = text_.size();
    while (!at_end()) {
        const char c = text_[at_++];
        // Only a quote followed by a space or by the end closes the value.
        if (c == '"' && (at_end() || text_[at_] == ' ')) {
            end = at_ - 1;
            break;
        }
    }
    return text_.substr(start, end - start);
}

std::vector<Field> TagParser::fields() {
    std::vector<Field> read;
    // Most groups hold a field or three; the list of tokens grows from there.
    read.reserve(4);
    while (std::optional<Field> next = field()) read.push_back(std::move(*next));
    return read;
}

std::optional<Field> TagParser::field() {
    skip_white_space();
    if (at_end() || text_[at_] == '}') return std::nullopt;
    const size_t nameStart = at_;
    while (!at_end() && is_name_character(text_[at_])) ++at_;
    if (at_ == nameStart) return std::nullopt;
    std::string ownName = text_.substr(nameStart, at_ - nameStart);
    if (!at_end()) skip_white_space();
    if (ownName == "preserve_order") {
        if (!at_end() && text_[at_] == ':') ++at_;
        skip_white_space();
        while (!at_end() && ascii::is_letter(text_[at_])) ++at_;
        return Field{std::move(ownName), Val{Val::Flag{}}};
    }
    skip_white_space();
    if (!at_end() && text_[at_] == ':') {
        ++at_;
        skip_white_space();
        if (!at_end() && text_[at_] == '"') ++at_;
        return Field{std::move(ownName), Val{read_value()}};
    }
    // A brace opens a nested list; anything else is read as one too, which stops at once on a
    // character that cannot start a name and leaves the group empty.
    if (!at_end() && text_[at_] == '{') ++at_;
    std::vector<Field> nested = fields();
    skip_white_space();
    if (!at_end() && text_[at_] == '}') ++at_;
    return Field{std::move(ownName), Val{std::move(nested)}};
}

}  // namespace veve::fst::driver
