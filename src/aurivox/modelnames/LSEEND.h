#pragma once

#include <set>
#include <string>
#include <vector>

#include "aurivox/modelnames/LSEENDStepSize.h"
#include "aurivox/modelnames/LSEENDVariant.h"

// File names of the LS-EEND streaming diarizer (repositories lseendAmi to lseendDihard3):
// one bundle per variant and step, "<step>/ls_eend_<code>_<step>.mlmodelc".
namespace aurivox::ModelNames::LSEEND {

inline constexpr Variant defaultVariant = Variant::dihard3;
inline constexpr StepSize defaultStep = StepSize::step100ms;

// The list holding the default variant's bundle at the default step.
std::vector<std::string> defaultBundle();
// The list holding the one bundle of that variant and step.
std::vector<std::string> bundle(Variant variant, StepSize step);

// Every variant at every step: twenty names.
std::set<std::string> requiredModels();

}  // namespace aurivox::ModelNames::LSEEND
