/*
 * Converts a variant to and from its text and picks its repository; both conditionals treat
 * whatever is not micro as nano.
 */
#include "aurivox/tts/plivet/PlivetVariant.h"

namespace aurivox {

std::optional<PlivetVariant> PlivetVariant::fromRawValue(std::string_view raw) {
    if (raw == "micro") return PlivetVariant(micro);
    if (raw == "nano") return PlivetVariant(nano);
    return std::nullopt;
}

std::string PlivetVariant::rawValue() const { return value_ == micro ? "micro" : "nano"; }

Repo PlivetVariant::repo() const { return value_ == micro ? Repo::plivetMicro : Repo::plivetNano; }

}  // namespace aurivox
