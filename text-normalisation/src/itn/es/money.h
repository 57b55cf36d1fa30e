#pragma once

#include <optional>
#include <string>
#include <string_view>

// Spanish spoken amounts of money as written amounts, the symbol first: "cinco dólares" is $5,
// "veinte euros con cincuenta céntimos" €20,50, "dos millones de dólares" "$2 millones",
// "cincuenta centavos" $0,50. Cents of 100 or more are no cents amount. Pure and thread-safe.
namespace veve::itn::es::money {

std::optional<std::string> parse(std::string_view span);

// The fallbacks, each on the lowercased and trimmed span.
std::optional<std::string> parse_con_amount(std::string_view s);
std::optional<std::string> parse_simple(std::string_view s);
std::optional<std::string> parse_cents_only(std::string_view s);
std::optional<std::string> parse_subunit_only(std::string_view s);

}  // namespace veve::itn::es::money
