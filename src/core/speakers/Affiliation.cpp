#include "core/speakers/Affiliation.h"

#include <algorithm>
#include <set>

#include "core/speakers/detail/SpeakerText.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using detail::SpeakerText;
using platform::foundation::Text;

namespace {

// The pieces between every occurrence of the separator, empty ones included.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t at = text.find(Affiliation::separator); at != std::string_view::npos;
         at = text.find(Affiliation::separator, start)) {
        out.push_back(text.substr(start, at - start));
        start = at + Affiliation::separator.size();
    }
    out.push_back(text.substr(start));
    return out;
}

}  // namespace

std::string Affiliation::suggested(const std::optional<std::string>& destination, std::string_view homeOrg) {
    if (!destination) return std::string(homeOrg);
    std::vector<std::string_view> components;
    const std::string_view path = *destination;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    for (size_t i = 0; i < components.size(); ++i) {
        if (!SpeakerText::sameName(components[i], "Cases")) continue;
        if (i + 1 < components.size()) return std::string(components[i + 1]);
        break;  // later "Cases" components are not looked at
    }
    return std::string(homeOrg);
}

std::string Affiliation::org(std::string_view affiliation) {
    return SpeakerText::trimmedSpaces(pieces(affiliation).front());
}

std::optional<std::string> Affiliation::group(std::string_view affiliation) {
    const auto parts = pieces(affiliation);
    if (parts.size() < 2) return std::nullopt;
    std::string rest;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (i > 1) rest += separator;
        rest += parts[i];
    }
    std::string trimmed = SpeakerText::trimmedSpaces(rest);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::vector<std::string> Affiliation::orgs(const std::vector<std::string>& affiliations) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& affiliation : affiliations) {
        std::string organisation = org(affiliation);
        if (organisation.empty()) continue;
        if (!seen.insert(Text::lowercased(organisation)).second) continue;
        out.push_back(std::move(organisation));
    }
    return out;
}

}  // namespace mirelo
