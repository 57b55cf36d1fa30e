#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The Spanish word tables of the number speller, shared with the grammar builder's Spanish
// numbers so that both paths speak the same words.
namespace veve::tn::es {

// 0 to 29; the first ten rows are also the digit words.
inline constexpr std::array<std::string_view, 30> UNITS{
    "cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve",
    "diez", "once", "doce", "trece", "catorce", "quince", "dieciseis", "diecisiete", "dieciocho", "diecinueve",
    "veinte", "veintiuno", "veintidos", "veintitres", "veinticuatro", "veinticinco", "veintiseis",
    "veintisiete", "veintiocho", "veintinueve"};

// 30 to 90, index the tens digit minus 3.
inline constexpr std::array<std::string_view, 7> TENS{"treinta", "cuarenta", "cincuenta", "sesenta",
                                                      "setenta", "ochenta", "noventa"};

// 100 to 900, index the hundreds digit minus 1; exactly one hundred is "cien".
inline constexpr std::array<std::string_view, 9> HUNDREDS{"ciento",       "doscientos",  "trescientos",
                                                          "cuatrocientos", "quinientos",  "seiscientos",
                                                          "setecientos",  "ochocientos", "novecientos"};

struct Scale {
    std::string_view singular;
    uint64_t value;
    std::string_view plural;
};

inline constexpr std::array<Scale, 3> SCALES{{
    {"billon", 1'000'000'000'000ULL, "billones"},
    {"millon", 1'000'000ULL, "millones"},
    {"mil", 1000ULL, "mil"},
}};

}  // namespace veve::tn::es
