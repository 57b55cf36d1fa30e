/*
 * Maps written Spanish abbreviations to the words said for them. `build_whitelist` lists the
 * pairs, `WHITELIST` holds that builder, and `parse` leaves the matching to
 * `whitelist_table::lookup`.
 */
#include "tn/es/whitelist.h"

namespace veve::tn::es::whitelist {
namespace {

// "No" is also the word no: it is read as "numero" only before a number, by the abbreviation
// reading (tn/abbreviation_reading.h).
whitelist_table::Table build_whitelist() {
    // The form with a full stop and the one without are separate rows, so a change to one usually
    // concerns both. "etc.", "p.ej." and "S.A." are listed only with their stops. The spoken words
    // carry no accents or "ñ" ("senor", "compania"), like the number words.
    return {
        {"Dr.", "doctor"},
        {"Dr", "doctor"},
        {"Dra.", "doctora"},
        {"Dra", "doctora"},
        {"Sr.", "senor"},
        {"Sr", "senor"},
        {"Sra.", "senora"},
        {"Sra", "senora"},
        {"Srta.", "senorita"},
        {"Srta", "senorita"},
        {"Prof.", "profesor"},
        {"Prof", "profesor"},
        {"Profa.", "profesora"},
        {"Profa", "profesora"},
        {"Ud.", "usted"},
        {"Ud", "usted"},
        {"Uds.", "ustedes"},
        {"Uds", "ustedes"},
        {"etc.", "etcetera"},
        {"p.ej.", "por ejemplo"},
        {"Av.", "avenida"},
        {"Av", "avenida"},
        {"Blvd.", "bulevar"},
        {"Blvd", "bulevar"},
        {"Col.", "colonia"},
        {"Col", "colonia"},
        {"Dept.", "departamento"},
        {"Dept", "departamento"},
        {"Cia.", "compania"},
        {"Cia", "compania"},
        {"Ltda.", "limitada"},
        {"Ltda", "limitada"},
        {"S.A.", "sociedad anonima"},
        {"Gral.", "general"},
        {"Gral", "general"},
        {"Ing.", "ingeniero"},
        {"Ing", "ingeniero"},
        {"Lic.", "licenciado"},
        {"Lic", "licenciado"},
        {"Arq.", "arquitecto"},
        {"Arq", "arquitecto"},
    };
}

}  // namespace

// `constinit` makes the compiler set this up with just the builder's address, so it does not
// depend on the order in which other globals are initialised.
constinit const Lazy<whitelist_table::Table> WHITELIST{&build_whitelist};

std::optional<std::string> parse(std::string_view span) { return whitelist_table::lookup(span, WHITELIST); }

}  // namespace veve::tn::es::whitelist
