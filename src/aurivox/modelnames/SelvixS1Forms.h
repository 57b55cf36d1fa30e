#pragma once

#include <set>
#include <string>
#include <string_view>

// File names of the option chooser (repository selvixS1Forms).
namespace aurivox::ModelNames::SelvixS1Forms {

inline constexpr std::string_view model = "selvix_s1_forms_fp16_options32";
inline constexpr std::string_view modelFile = "selvix_s1_forms_fp16_options32.mlmodelc";

std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::SelvixS1Forms
