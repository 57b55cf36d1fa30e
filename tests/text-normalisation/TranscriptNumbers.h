#pragma once

#include "tn/de/mod.h"
#include "tn/en/mod.h"
#include "tn/es/mod.h"
#include "tn/fr/mod.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Whole numbers in words as a transcript writes them: each language's speller writes plain letters
// ("fuenf", "dieciseis", "zero"), a transcript the language's own ("fünf", "dieciséis", "zéro").
namespace veve::testing {

// The words with each plain spelling replaced wherever it stands, inside a compound too; a spelling
// with a space on each side is a whole word.
inline std::string respelled(const std::string& words, const std::vector<std::pair<std::string, std::string>>& spelling) {
    std::string out = " " + words + " ";
    for (const auto& [plain, written] : spelling)
        for (size_t at = out.find(plain); at != std::string::npos; at = out.find(plain, at + written.size()))
            out.replace(at, plain.size(), written);
    return out.substr(1, out.size() - 2);
}

inline const std::vector<std::pair<std::string, std::string>>& german_spelling() {
    static const std::vector<std::pair<std::string, std::string>> spelling{
        {"fuenf", "f\u00fcnf"}, {"zwoelf", "zw\u00f6lf"}, {"dreissig", "drei\u00dfig"}};
    return spelling;
}

inline const std::vector<std::pair<std::string, std::string>>& spanish_spelling() {
    static const std::vector<std::pair<std::string, std::string>> spelling{
        {" dieciseis ", " diecis\u00e9is "}, {" veintidos ", " veintid\u00f3s "}, {" veintitres ", " veintitr\u00e9s "},
        {" veintiseis ", " veintis\u00e9is "}, {" veintiun ", " veinti\u00fan "},   {" millon ", " mill\u00f3n "},
        {" billon ", " bill\u00f3n "}};
    return spelling;
}

inline const std::vector<std::pair<std::string, std::string>>& french_spelling() {
    static const std::vector<std::pair<std::string, std::string>> spelling{{" zero ", " z\u00e9ro "}};
    return spelling;
}

inline std::string german_words(int64_t value) { return respelled(tn::de::number_to_words(value), german_spelling()); }
inline std::string spanish_words(int64_t value) { return respelled(tn::es::number_to_words(value), spanish_spelling()); }
inline std::string french_words(int64_t value) { return respelled(tn::fr::number_to_words(value), french_spelling()); }
inline std::string english_words(int64_t value) { return tn::en::number_to_words(value); }

}  // namespace veve::testing
