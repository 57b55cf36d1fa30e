#pragma once

#include "int128.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Numbers said with the word for a point between them, as a version or a number with a point is
// said in German, Spanish and French ("neunzehn punkt eins punkt dreiundzwanzig", "cero punto
// cuarenta y cinco", "deux point zéro"): every part is written in digits alike ("19.1.23"), never
// some parts in digits and others in words. Pure and thread-safe.
namespace veve::itn::numbers_with_points {

// The value of the lower-case words of one part, or nothing when they are no one number.
using PartReader = std::function<std::optional<int128>(std::string_view words)>;

// The lower-case words as numbers joined by "point": two parts or more, each one number of one
// word or several, written with "." between; nothing when a part is empty or no one number.
std::optional<std::string> read(const std::vector<std::string>& words, std::string_view point,
                                const PartReader& part);

// Whether the lower-case words begin or end in the point word, or a number word follows their
// last point word: an address never does (its last part is a name, "punkt de"), so such words are
// numbers with points or no reading at all.
bool ends_in_number(const std::vector<std::string>& words, std::string_view point, const PartReader& part);

}  // namespace veve::itn::numbers_with_points
