/*
 * Holds the word lists behind the capitals and splitting of address words, and the names of the
 * digits. Each list is a constant array that a small builder function turns into a hash set when
 * its Lazy object is first used.
 */
#include "tn/en/electronic_vocabulary.h"

#include "ascii.h"

#include <array>

namespace veve::tn::en::electronic {
namespace {

template <size_t N>
WordSet set_of(const std::array<std::string_view, N>& members) {
    // The set stores views, not copies; they stay valid because the members are string literals.
    return WordSet(members.begin(), members.end());
}

constexpr std::array<std::string_view, 4> PROTOCOL_UPPER_MEMBERS{"http", "https", "www", "ftp"};
constexpr std::array<std::string_view, 5> BRAND_MEMBERS{"nvidia", "cuda", "dgx", "rtx", "basepod"};
// The count must match the list: too small does not compile, too large adds empty words to the
// set.
constexpr std::array<std::string_view, 36> CCTLD_MEMBERS{
    "de", "fr", "it", "sm", "uk", "us", "ca", "au", "jp", "cn", "ru", "es", "nl", "se", "no", "fi", "dk", "pl",
    "br", "in", "mx", "kr", "ch", "at", "be", "pt", "gr", "ie", "cz", "hu", "ro", "tr", "za", "nz", "sg", "hk"};
constexpr std::array<std::string_view, 10> GTLD_MEMBERS{"com", "org", "net", "edu", "gov",
                                                        "mil", "int", "info", "biz", "io"};
constexpr std::array<std::string_view, 8> EXT_UPPER_MEMBERS{"html", "htm", "xml", "css", "json", "php", "asp", "sql"};
// The brand words are repeated here so that a split can find them.
constexpr std::array<std::string_view, 16> WORDS_MEMBERS{
    "drive", "sim",      "early", "access", "program", "rtx",    "developer", "basepod",
    "cuda",  "cv",       "enterprise", "services", "nvidia", "dgx", "pro", "help"};

WordSet build_protocol_upper() { return set_of(PROTOCOL_UPPER_MEMBERS); }
WordSet build_brand() { return set_of(BRAND_MEMBERS); }
WordSet build_cctld() { return set_of(CCTLD_MEMBERS); }
WordSet build_gtld() { return set_of(GTLD_MEMBERS); }
WordSet build_ext_upper() { return set_of(EXT_UPPER_MEMBERS); }
WordSet build_words() { return set_of(WORDS_MEMBERS); }

// Indexed by the digit's value, so the order matters.
constexpr std::array<std::string_view, 10> DIGIT_WORDS{"zero", "one", "two",   "three", "four",
                                                       "five", "six", "seven", "eight", "nine"};

}  // namespace

// constinit has these objects ready before any dynamic initialisation runs.
constinit const Lazy<WordSet> PROTOCOL_UPPER{&build_protocol_upper};
constinit const Lazy<WordSet> BRAND{&build_brand};
constinit const Lazy<WordSet> CCTLD{&build_cctld};
constinit const Lazy<WordSet> GTLD{&build_gtld};
constinit const Lazy<WordSet> EXT_UPPER{&build_ext_upper};
constinit const Lazy<WordSet> WORDS{&build_words};

// The digit test guards the index: '7' - '0' is 7, "seven".
std::string_view digit_word(char c) { return ascii::is_digit(c) ? DIGIT_WORDS[c - '0'] : std::string_view{}; }

}  // namespace veve::tn::en::electronic
