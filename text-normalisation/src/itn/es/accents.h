#pragma once

#include <string>
#include <string_view>

// Spanish words written without their accents, as recognisers and the library's own
// written-to-spoken output write them ("dieciseis", "veintidos", "millon", "dolares"), read as
// the accented words of the Spanish spoken-to-written classes. Pure and thread-safe.
namespace veve::itn::es::accents {

// The text with every word of ASCII letters that spells an accented word of the Spanish classes
// without its accents replaced by that word in lower case; every other byte stays as it was.
// "colon" and "guion" stay: written so, they are words of their own (the bowel, a film's script).
std::string restore(std::string_view text);

}  // namespace veve::itn::es::accents
