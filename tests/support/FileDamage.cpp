/*
 * Derives damaged copies of a good JSON text. of() makes a form of a given kind, and any() draws
 * the kind first. All draws, including those of the spoiler callback and of callers of random(),
 * advance one shared generator, so a form depends on the calls before it. To get it again, repeat
 * the same calls from the same constructor seed; the number in a form only labels it.
 */
#include "support/FileDamage.h"

#include <stdexcept>

namespace mirelo::testing {

using platform::foundation::Json;
using platform::foundation::JsonText;

namespace {

// Where the text's last character that is not white space is.
std::size_t lastSignificant(const std::string& text) {
    // A result of 0 stands for a blank text as well as a single character; callers then keep
    // nothing, which also avoids a modulo by zero.
    const auto at = text.find_last_not_of(" \t\r\n");
    return at == std::string::npos ? 0 : at;
}

bool parses(const std::string& text) { return JsonText::tryParse(text).has_value(); }

}  // namespace

const char* FileDamage::name(Kind kind) {
    switch (kind) {
    case Kind::notJson: return "not JSON";
    case Kind::badElement: return "one bad element";
    case Kind::truncated: return "truncated";
    case Kind::empty: return "empty";
    case Kind::halfWritten: return "half-written";
    }
    return "?";
}

std::string FileDamage::Form::describe() const {
    std::string shown = bytes;
    // A NUL would be invisible in the message or cut it short.
    for (auto& c : shown)
        if (c == '\0') c = '@';
    if (shown.size() > 400) shown = shown.substr(0, 400) + "...";
    return std::string(name(kind)) + " (draw " + std::to_string(seed) + "): \"" + shown + "\"";
}

FileDamage::FileDamage(std::uint32_t seed, SpoilElement spoilElement)
    : seed_(seed), random_(seed), spoilElement_(std::move(spoilElement)) {}

std::string FileDamage::notJson(const std::string& good) {
    // An edit can leave valid JSON, such as a stray letter inside a string, so edits are drawn
    // afresh until one fails to parse. After 100 tries a comma is appended, since JSON allows none
    // after the whole value.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string text = good;
        switch (random_() % 3) {
        case 0: {  // a trailing comma before a closing brace or bracket
            std::vector<std::size_t> closers;
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == '}' || text[i] == ']') closers.push_back(i);
            if (closers.empty()) continue;
            std::size_t at = closers[random_() % closers.size()];
            // After the value before it, as an editor's line ends.
            std::size_t before = text.find_last_not_of(" \t\r\n", at == 0 ? 0 : at - 1);
            // An empty object or array has no value for a comma to trail, so another edit is
            // drawn. Otherwise [1, 2 ] becomes [1, 2, ].
            if (before == std::string::npos || text[before] == '{' || text[before] == '[') continue;
            text.insert(before + 1, ",");
            break;
        }
        case 1: {  // a quote gone
            std::vector<std::size_t> quotes;
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == '"') quotes.push_back(i);
            if (quotes.empty()) continue;
            text.erase(quotes[random_() % quotes.size()], 1);
            break;
        }
        default: {  // a stray character where a value or a key goes
            const std::string strays = "x;=#}]:";
            text.insert(random_() % (text.size() + 1), 1, strays[random_() % strays.size()]);
            break;
        }
        }
        if (!parses(text)) return text;
    }
    return good + ",";
}

FileDamage::Form FileDamage::of(const std::string& good, Kind kind) {
    // With seed 7 the third form is labelled 7002.
    Form form{kind, {}, seed_ * 1000 + drawn_++};
    switch (kind) {
    case Kind::notJson:
        form.bytes = notJson(good);
        break;
    case Kind::badElement: {
        Json document = JsonText::parse(good);
        const Json before = document;
        // The spoiler may find nothing to change or write the value already there, so it gets up
        // to 20 tries, each on a still unchanged document.
        for (int attempt = 0; attempt < 20 && document == before; ++attempt) spoilElement_(document, random_);
        if (document == before) throw std::logic_error("the file has no element to spoil");
        form.bytes = JsonText::write(document, {.pretty = true});
        break;
    }
    case Kind::truncated: {
        const std::size_t end = lastSignificant(good);
        // The remainder stays below end, so the last significant character is always lost, never
        // just trailing white space: {"a":1} has end 6 and keeps 0 to 5 characters.
        form.bytes = good.substr(0, end == 0 ? 0 : random_() % end);
        break;
    }
    case Kind::empty: {
        const std::string blanks[] = {"", " ", "\n", "\n\n  \t\n"};
        form.bytes = blanks[random_() % 4];
        break;
    }
    case Kind::halfWritten: {
        const std::size_t end = lastSignificant(good);
        const std::size_t kept = end == 0 ? 0 : random_() % end;
        // NUL bytes fill the text up to its full original length.
        form.bytes = good.substr(0, kept) + std::string(good.size() - kept, '\0');
        break;
    }
    }
    return form;
}

FileDamage::Form FileDamage::any(const std::string& good) {
    return of(good, allKinds[random_() % std::size(allKinds)]);
}

}  // namespace mirelo::testing
