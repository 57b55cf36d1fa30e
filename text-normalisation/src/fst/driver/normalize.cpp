#include "fst/driver/normalize.h"

#include "fst/driver/TagParser.h"
#include "fst/driver/permute.h"
#include "fst/engine.h"
#include "platform/foundation/Text.h"
#include "text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace veve::fst::driver {
namespace {

using platform::foundation::Text;

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t found = text.find(from, at);
        if (found == std::string_view::npos) break;
        out.append(text.substr(at, found - at));
        out.append(to);
        at = found + from.size();
    }
    out.append(text.substr(at));
    return out;
}

std::string collapse_spaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::string spoken_form(const Grammar& verbalize, const Field& token) {
    for (const std::string& rendering : permute({token}))
        if (std::optional<std::string> spoken = engine::apply(verbalize, rendering)) return std::move(*spoken);
    return {};
}

// The printable ASCII characters that are neither letters, digits nor the space, in code order.
std::vector<char32_t> punctuation_set() {
    std::vector<char32_t> set;
    for (char32_t c = 0x21; c <= 0x7E; ++c) {
        const bool letterOrDigit = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
        if (!letterOrDigit) set.push_back(c);
    }
    return set;
}

}  // namespace

std::string normalize(const Grammar& classify, const Grammar& verbalize, const Grammar* post, std::string_view text,
                      std::string_view joiner) {
    const std::optional<std::string> tagged = engine::apply(classify, text);
    if (!tagged) return std::string(text);
    const std::vector<Field> tokens = TagParser(*tagged).fields();

    std::string joined;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) joined.append(joiner);
        joined += spoken_form(verbalize, tokens[i]);
    }
    std::string spoken = text::trim(collapse_spaces(joined));
    if (post) {
        if (std::optional<std::string> polished = engine::apply(*post, spoken)) spoken = std::move(*polished);
    }
    for (const char mark : {'.', ',', '!', '?', ';', ':'}) {
        const char spaced[] = {' ', mark, '\0'};
        const char bare[] = {mark, '\0'};
        spoken = replace_all(spoken, spaced, bare);
    }
    return post_process_punct(text, spoken);
}

std::string post_process_punct(std::string_view input, std::string_view text) {
    std::string compared(input);
    if (input.find("``") != std::string_view::npos && text.find("``") == std::string_view::npos)
        compared = replace_all(input, "``", "\"");
    const std::u32string in = Text::scalars(compared);
    std::vector<std::string> out;
    for (const char32_t c : Text::scalars(text)) out.push_back(Text::fromScalars(std::u32string(1, c)));

    const auto is = [](const std::string& element, char32_t c) {
        return c < 0x80 ? element.size() == 1 && element[0] == static_cast<char>(c)
                        : element == Text::fromScalars(std::u32string(1, c));
    };
    const size_t inSize = in.size(), outSize = out.size();
    for (const char32_t p : punctuation_set()) {
        if (in.find(p) == std::u32string::npos) continue;
        const auto inCount = static_cast<size_t>(std::count(in.begin(), in.end(), p));
        const auto outCount =
            static_cast<size_t>(std::count_if(out.begin(), out.end(), [&](const std::string& e) { return is(e, p); }));
        const bool equal = inCount == outCount;
        size_t i = 0, o = 0;
        while (in.find(p, i) != std::u32string::npos) {
            while (o < outSize && !is(out[o], p)) ++o;
            if (o == outSize) break;
            i = in.find(p, i);
            const bool valid = (o > 0 && i > 0 && is(out[o - 1], in[i - 1])) ||
                               (o + 1 < outSize && i + 1 < inSize && is(out[o + 1], in[i + 1]));
            if (!equal && !valid) {
                ++i;
                continue;
            }
            if (i > 0 && o > 0) {
                if (out[o - 1] == " " && in[i - 1] != U' ') out[o - 1].clear();
                else if (out[o - 1] != " " && in[i - 1] == U' ') out[o - 1] += ' ';
            }
            if (i + 1 < inSize && o + 1 < outSize) {
                if (out[o + 1] == " " && in[i + 1] != U' ') out[o + 1].clear();
                else if (out[o + 1] != " " && in[i + 1] == U' ') out[o] += ' ';
            }
            ++o;
            ++i;
        }
    }
    std::string joined;
    for (const std::string& element : out) joined += element;
    return collapse_spaces(joined);
}

}  // namespace veve::fst::driver
