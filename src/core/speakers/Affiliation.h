#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo {

// The organisation, and optionally the group inside it, that a person belongs to, written as
// one string: "organisation / group". Trimming here always means spaces (tabs and the other
// space separators), never line breaks. Pure; safe on any thread.
class Affiliation {
public:
    static constexpr std::string_view separator = " / ";

    // The affiliation proposed for a voice from the folder (relative to the knowledge root) its
    // meeting's note was filed in: the component after the first "Cases" component (letter case
    // ignored), exactly as written; `homeOrg` without a destination, without a "Cases"
    // component or with nothing after it. Empty components (doubled slashes) are skipped.
    static std::string suggested(const std::optional<std::string>& destination, std::string_view homeOrg);

    // The part before the first separator (the whole string without one), trimmed.
    static std::string org(std::string_view affiliation);

    // Everything after the first separator, trimmed; none when there is no separator or that
    // part is blank.
    static std::optional<std::string> group(std::string_view affiliation);

    // The distinct non-empty organisations in order of first appearance, compared by their
    // lower-case forms; the first-written form wins.
    static std::vector<std::string> orgs(const std::vector<std::string>& affiliations);
};

}  // namespace mirelo
