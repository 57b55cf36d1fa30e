#include "fst/driver/normalize.h"

#include "ascii.h"
#include "fst/driver/TagParser.h"
#include "fst/driver/permute.h"
#include "fst/engine.h"
#include "platform/foundation/Text.h"
#include "text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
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

// Each run of spaces as one space, in one pass and in place.
std::string collapse_spaces(std::string text) {
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && kept > 0 && text[kept - 1] == ' ') continue;
        text[kept++] = text[i];
    }
    text.resize(kept);
    return text;
}

std::string spoken_form(const Grammar& verbalize, Field&& token) {
    // Most tokens have one rendering: it is offered without making the list of them.
    if (const std::optional<std::string> rendering = only_rendering(token))
        return engine::apply(verbalize, *rendering).value_or(std::string());
    std::vector<Field> one;
    one.push_back(std::move(token));
    for (const std::string& rendering : permute(one))
        if (std::optional<std::string> spoken = engine::apply(verbalize, rendering)) return std::move(*spoken);
    return {};
}

// The text without the one space just before each of . , ! ? ; and : (of two spaces before a
// mark, the first stays), in one pass and in place.
std::string without_space_before_marks(std::string text) {
    const auto is_mark = [](char c) { return c == '.' || c == ',' || c == '!' || c == '?' || c == ';' || c == ':'; };
    // The bytes between two spaces that go are moved down at once.
    size_t kept = 0, from = 0;
    const auto move_down = [&](size_t end) {
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(end),
                  text.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += end - from;
    };
    for (size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', space + 1)) {
        if (space + 1 >= text.size() || !is_mark(text[space + 1])) continue;
        move_down(space);
        from = space + 1;
    }
    if (from == 0) return text;
    move_down(text.size());
    text.resize(kept);
    return text;
}

// Whether the character is printable ASCII, neither a letter, a digit nor the space: the marks
// whose spacing is matched.
constexpr bool is_punctuation(char32_t c) {
    const bool letterOrDigit = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    return c >= 0x21 && c <= 0x7E && !letterOrDigit;
}

// The class a token's type names.
tn::Reading reading_of(std::string_view type) {
    using tn::Reading;
    static constexpr std::pair<std::string_view, Reading> TYPES[] = {
        {"name", Reading::word},         {"money", Reading::money},         {"measure", Reading::measure},
        {"date", Reading::date},         {"time", Reading::time},           {"telephone", Reading::telephone},
        {"ordinal", Reading::ordinal},   {"decimal", Reading::decimal},     {"cardinal", Reading::cardinal},
        {"electronic", Reading::electronic}};
    for (const auto& [name, reading] : TYPES)
        if (name == type) return reading;
    return Reading::other;
}

// The ASCII digits of every text value under the fields, in order.
void append_digits(const std::vector<Field>& fields, std::string& digits) {
    for (const Field& field : fields) {
        if (const auto* text = std::get_if<std::string>(&field.value.value)) {
            for (const char c : *text)
                if (ascii::is_digit(c)) digits += c;
        } else if (const auto* group = std::get_if<std::vector<Field>>(&field.value.value)) {
            append_digits(*group, digits);
        }
    }
}

// A token (tokens { <type> ... }) as a piece, before it is spoken.
tn::Piece piece_of(const Field& token) {
    tn::Piece piece;
    const auto* body = std::get_if<std::vector<Field>>(&token.value.value);
    if (!body || body->empty()) return piece;
    const Field& inner = body->front();
    piece.reading = reading_of(inner.name);
    if (const auto* name = std::get_if<std::string>(&inner.value.value); name && piece.reading == tn::Reading::word)
        piece.written = *name;
    else
        append_digits(*body, piece.written);
    return piece;
}

}  // namespace

std::string normalize(const Grammar& classify, const Grammar& verbalize, const Grammar* post, std::string_view text,
                      std::string_view joiner) {
    return normalize(classify, verbalize, post, text, joiner, LanguageReaders{});
}

namespace {

// The text with each no-break space and narrow no-break space as a space: the grammars read a
// blank between a number and its unit or sign ("5\u202F€", "1\u202F000") only as a space.
std::string with_plain_blanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("\u00A0")) {
            out += ' ';
            i += 1;
        } else if (rest.starts_with("\u202F")) {
            out += ' ';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The pieces of one stretch of text as the grammars read it, appended; false when the classify
// grammar cannot read it.
bool append_pieces(const Grammar& classify, const Grammar& verbalize, std::string_view written,
                   std::vector<tn::Piece>& pieces) {
    const bool blanks = written.find("\u00A0") != std::string_view::npos || written.find("\u202F") != std::string_view::npos;
    const std::string plain = blanks ? with_plain_blanks(written) : std::string();
    const std::string_view text = blanks ? std::string_view(plain) : written;
    const std::optional<std::string> tagged = engine::apply(classify, text);
    if (!tagged) return false;
    // The tokens are read and spoken one at a time: a long text's tokens are never all held at
    // once as fields, only as the pieces the readers look at.
    TagParser parser(*tagged);
    while (std::optional<Field> token = parser.field()) {
        pieces.push_back(piece_of(*token));
        pieces.back().spoken = spoken_form(verbalize, std::move(*token));
    }
    return true;
}

// Whether the text begins with a mark that is not ASCII ("»", "“", "।"): the grammars' tokens are
// said apart, and only the spacing of ASCII marks is matched to the text afterwards.
bool starts_with_wide_mark(std::string_view text) {
    if (text.empty() || static_cast<unsigned char>(text.front()) < 0x80) return false;
    size_t at = 0;
    return Text::isPunctuation(Text::nextScalar(text, at));
}

bool ends_with_wide_mark(std::string_view text) {
    if (text.empty() || static_cast<unsigned char>(text.back()) < 0x80) return false;
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return Text::isPunctuation(Text::nextScalar(text, at));
}

// A stretch that is one mark that is not ASCII, as written ("«", "¿", "।").
bool is_mark_stretch(const tn::Piece& piece) {
    if (piece.reading != tn::Reading::word || piece.written != piece.spoken || !starts_with_wide_mark(piece.written)) return false;
    size_t at = 0;
    Text::nextScalar(piece.written, at);
    return at == piece.written.size();
}

// The pieces of the text: the first readings' stretches as they stand, and the grammars'
// tokens of the text between them (a stretch of it the classify grammar cannot read stands as
// written). `glued` says of each piece whether it is said right after the one before, with no
// space: a stretch that the text joins to a mark that is not ASCII before or after it ("«May
// 26»"), as the text writes them.
std::vector<tn::Piece> pieces_around(const Grammar& classify, const Grammar& verbalize, std::string_view text,
                                     const std::vector<tn::Stretch>& stretches, std::vector<bool>& glued) {
    std::vector<tn::Piece> pieces;
    size_t at = 0;
    // Whether the piece after the last stretch is said right after it: the stretch is a mark
    // that the text joins to what follows ("«10": "«dix").
    bool glue_next = false;
    // Whether a scalar that is no white space begins (ends) at the byte.
    const auto joined_after = [&](size_t byte) {
        size_t next = byte;
        return byte < text.size() && !text::next_is_white_space(text, next);
    };
    const auto joined_before = [&](size_t byte) {
        if (byte == 0) return false;
        size_t start = byte - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        return joined_after(start);
    };
    const auto read_up_to = [&](size_t end) {
        const std::string_view between = text::trim_view(text.substr(at, end - at));
        const size_t first = pieces.size();
        if (!between.empty() && !append_pieces(classify, verbalize, between, pieces))
            pieces.push_back({tn::Reading::word, std::string(between), std::string(between)});
        glued.resize(pieces.size(), false);
        // The first piece after a stretch that the text joins to it.
        if (first < pieces.size() && first > 0 && between.data() == text.data() + at &&
            (glue_next || (!pieces[first - 1].apart && starts_with_wide_mark(between) && starts_with_wide_mark(pieces[first].spoken))))
            glued[first] = true;
    };
    for (const tn::Stretch& stretch : stretches) {
        read_up_to(stretch.begin);
        const std::string_view before = text.substr(0, stretch.begin);
        const bool after_text = !pieces.empty() && stretch.begin == at && at > 0;
        const bool mark = is_mark_stretch(stretch.piece);
        pieces.push_back(stretch.piece);
        glued.push_back(pieces.size() > 1 &&
                        ((glue_next && after_text) || (mark && joined_before(stretch.begin)) ||
                         (!stretch.piece.apart && ends_with_wide_mark(before) && ends_with_wide_mark(pieces[pieces.size() - 2].spoken))));
        at = stretch.end;
        glue_next = mark && joined_after(stretch.end);
    }
    read_up_to(text.size());
    return pieces;
}

// Each name piece the reader reads, with the full stop piece after it when the reader reads the
// two together, said as it reads it.
void read_names(std::vector<tn::Piece>& pieces, std::optional<std::string> (*name)(std::string_view)) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        tn::Piece& piece = pieces[i];
        if (piece.reading != tn::Reading::word || piece.written.empty() || piece.written == ".") continue;
        const bool point = i + 1 < pieces.size() && pieces[i + 1].reading == tn::Reading::word && pieces[i + 1].written == ".";
        if (point) {
            if (std::optional<std::string> said = name(piece.written + ".")) {
                piece.spoken = std::move(*said);
                piece.reading = tn::Reading::whitelist;
                pieces[i + 1].spoken.clear();
                continue;
            }
        }
        if (std::optional<std::string> said = name(piece.written)) {
            piece.spoken = std::move(*said);
            piece.reading = tn::Reading::whitelist;
        }
    }
}

// The text the spacing of the spoken text's marks is matched against: the text with each first
// reading's stretch in the words said for it, as the spoken text holds them, so that a mark said
// as a word ("=" of "n = 1") is never taken for one the spoken text keeps ("==" of "a == b").
std::string with_stretches_said(std::string_view text, const std::vector<tn::Stretch>& stretches) {
    std::string out;
    out.reserve(text.size() + 16 * stretches.size());
    size_t at = 0;
    for (const tn::Stretch& stretch : stretches) {
        out.append(text.substr(at, stretch.begin - at));
        out += stretch.piece.spoken;
        at = stretch.end;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace

std::string normalize(const Grammar& classify, const Grammar& verbalize, const Grammar* post, std::string_view text,
                      std::string_view joiner, const LanguageReaders& readers) {
    return normalize(classify, verbalize, post, text, joiner, readers,
                     readers.first ? readers.first(text) : std::vector<tn::Stretch>());
}

std::string normalize(const Grammar& classify, const Grammar& verbalize, const Grammar* post, std::string_view text,
                      std::string_view joiner, const LanguageReaders& readers, const std::vector<tn::Stretch>& stretches) {
    const tn::ContextRules context = readers.context;
    std::string joined;
    joined.reserve(2 * text.size() + 16);
    if (context || !stretches.empty() || readers.name) {
        std::vector<tn::Piece> pieces;
        std::vector<bool> glued;
        if (stretches.empty()) {
            if (!append_pieces(classify, verbalize, text, pieces)) return std::string(text);
        } else {
            pieces = pieces_around(classify, verbalize, text, stretches, glued);
        }
        if (readers.name) read_names(pieces, readers.name);
        if (context) context(pieces);
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].spoken.empty()) continue;
            if (i < glued.size() && glued[i]) {
                // Said right after the piece before, whatever spacing that piece's words end with.
                while (!joined.empty() && joined.back() == ' ') joined.pop_back();
            } else if (!joined.empty()) {
                joined.append(joiner);
            }
            joined += pieces[i].spoken;
        }
    } else {
        const std::optional<std::string> tagged = engine::apply(classify, text);
        if (!tagged) return std::string(text);
        TagParser parser(*tagged);
        for (bool first = true; std::optional<Field> token = parser.field(); first = false) {
            if (!first) joined.append(joiner);
            joined += spoken_form(verbalize, std::move(*token));
        }
    }
    std::string spoken = text::trim(collapse_spaces(std::move(joined)));
    if (post) {
        if (std::optional<std::string> polished = engine::apply(*post, spoken)) spoken = std::move(*polished);
    }
    if (stretches.empty()) return post_process_punct(text, without_space_before_marks(std::move(spoken)));
    return post_process_punct(with_stretches_said(text, stretches), without_space_before_marks(std::move(spoken)));
}

namespace {

// One character of the spoken text while its spacing is matched: the character, or nothing
// once cleared, and the spaces added after it.
struct Piece {
    char32_t scalar;
    bool kept = true;
    uint32_t spaces = 0;

    // Whether the piece is exactly the one character c.
    bool is(char32_t c) const { return kept ? spaces == 0 && scalar == c : spaces == 1 && c == U' '; }
};

}  // namespace

namespace {

// The spacing of the marks matched over the two texts' scalars: the scalars themselves
// (std::u32string_view) or, for texts all ASCII, their bytes (std::string_view), which are the
// same values and need no decoding.
template <class Scalars>
std::vector<Piece> matched_spacing(Scalars in, Scalars spokenScalars) {
    using Unit = typename Scalars::value_type;
    const auto unit = [](char32_t c) { return static_cast<Unit>(c); };
    std::vector<Piece> out;
    out.reserve(spokenScalars.size());
    for (const Unit c : spokenScalars) out.push_back({static_cast<char32_t>(c)});

    // The marks of the set the input holds, in code order.
    bool present[0x80] = {};
    for (const Unit c : in)
        if (static_cast<char32_t>(c) < 0x80) present[static_cast<size_t>(c)] = true;
    const size_t inSize = in.size(), outSize = out.size();
    for (char32_t p = 0x21; p <= 0x7E; ++p) {
        if (!present[p] || !is_punctuation(p)) continue;
        const auto inCount = static_cast<size_t>(std::count(in.begin(), in.end(), unit(p)));
        const auto outCount =
            static_cast<size_t>(std::count_if(out.begin(), out.end(), [&](const Piece& e) { return e.is(p); }));
        const bool equal = inCount == outCount;
        size_t i = 0, o = 0;
        while (in.find(unit(p), i) != Scalars::npos) {
            while (o < outSize && !out[o].is(p)) ++o;
            if (o == outSize) break;
            i = in.find(unit(p), i);
            const bool valid = (o > 0 && i > 0 && out[o - 1].is(static_cast<char32_t>(in[i - 1]))) ||
                               (o + 1 < outSize && i + 1 < inSize && out[o + 1].is(static_cast<char32_t>(in[i + 1])));
            if (!equal && !valid) {
                ++i;
                continue;
            }
            if (i > 0 && o > 0) {
                Piece& before = out[o - 1];
                if (before.is(U' ') && in[i - 1] != unit(U' ')) {
                    before.kept = false;
                    before.spaces = 0;
                } else if (!before.is(U' ') && in[i - 1] == unit(U' ')) {
                    ++before.spaces;
                }
            }
            if (i + 1 < inSize && o + 1 < outSize) {
                Piece& after = out[o + 1];
                if (after.is(U' ') && in[i + 1] != unit(U' ')) {
                    after.kept = false;
                    after.spaces = 0;
                } else if (!after.is(U' ') && in[i + 1] == unit(U' ')) {
                    ++out[o].spaces;
                }
            }
            ++o;
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string post_process_punct(std::string_view input, std::string_view text) {
    std::string compared(input);
    if (input.find("``") != std::string_view::npos && text.find("``") == std::string_view::npos)
        compared = replace_all(input, "``", "\"");
    // A line break or tab beside a mark stands apart from it as a space does.
    for (char& c : compared)
        if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') c = ' ';
    const std::vector<Piece> out =
        ascii::is_ascii(compared) && ascii::is_ascii(text)
            ? matched_spacing(std::string_view(compared), text)
            : matched_spacing(std::u32string_view(Text::scalars(compared)), std::u32string_view(Text::scalars(text)));
    std::string joined;
    joined.reserve(text.size() + 8);
    for (const Piece& piece : out) {
        if (piece.kept) Text::appendScalar(joined, piece.scalar);
        joined.append(piece.spaces, ' ');
    }
    return collapse_spaces(std::move(joined));
}

}  // namespace veve::fst::driver
