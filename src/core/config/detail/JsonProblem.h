#pragma once

#include <string>

#include "platform/foundation/JsonError.h"

namespace mirelo::detail {

// What is wrong with a file's text that does not decode, in words for the person who edits
// it: "it is empty", "it is not valid JSON (the text goes wrong at line 3, column 5)", or the
// decoder's own words where neither fits.
std::string jsonProblem(const std::string& bytes, const platform::foundation::JsonError& error);

}  // namespace mirelo::detail
