#pragma once

#include <optional>
#include <string>
#include <string_view>

// English e-mail addresses, URLs, bare domain names, IPv4 addresses and slash-joined words, for
// speech. Separators are spoken ("dot", "at", "slash", "colon"), digits one by one, protocol
// names, country codes, brand words and file extensions in capitals, generic top-level domains as
// words: "ann.lee@post.com" is "ann dot lee at post dot com", "shop.co.uk" "shop dot co dot UK",
// "TCP/IP" "tcp slash ip". The output case never follows the input's. Pure and thread-safe.
//
// full_address is set inside URLs with a scheme, "www." addresses and e-mail addresses, and clear
// for a bare domain name; is_last marks the last label of a host name.
namespace veve::tn::en::electronic {

std::optional<std::string> parse(std::string_view span);

// A trimmed span holding "@": the local part, " at ", the domain.
std::optional<std::string> parse_email(std::string_view address);

// Two or more non-empty labels before any "/", the last of two to four ASCII letters, and a
// letter in one of the others.
bool is_bare_domain(std::string_view text);

// The host's labels joined by " dot ", then " slash " and the path after the first "/".
std::string render_domain_path(std::string_view text, bool full_address);

// Anything after a scheme, or a "www." address: ".", "/" and ":" spoken, the pieces between them
// rendered as labels, and a final file extension in capitals.
std::string render_remainder(std::string_view text, bool full_address);

// One label: a letter-only label as one word; any other piece by piece, letter runs as words,
// digits one by one, "&", "+", "-", "_" and "~" as words, other characters dropped.
std::string render_label(std::string_view label, bool full_address, bool is_last);

// One word of ASCII letters, lower-cased and then cased by the word sets.
std::string case_word(std::string_view word, bool full_address, bool is_last);

// Four "."-separated groups of one to three digits, spelled digit by digit.
std::optional<std::string> parse_ipv4(std::string_view text);

// Two or more letter-only pieces joined by "/", in lower case ("and/or" is no such pair).
std::optional<std::string> parse_slash_words(std::string_view text);

}  // namespace veve::tn::en::electronic
