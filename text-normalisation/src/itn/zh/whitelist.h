#pragma once

#include <string>
#include <string_view>

// Twenty Chinese terms replaced by their usual written abbreviations (人力资源 to HR) before any
// number pass runs, longest term first, wherever they stand. Pure and thread-safe.
namespace veve::itn::zh::whitelist {

std::string process(std::string_view text);

}  // namespace veve::itn::zh::whitelist
