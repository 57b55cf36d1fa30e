/*
 * Derives a variant's repository and file names from its enumerator. The corpus code feeds name(),
 * the step overload appends the step text, and fileName adds folder and extension.
 */
#include "aurivox/modelnames/LSEENDVariant.h"

namespace aurivox::ModelNames::LSEEND {
namespace {

std::string_view code(Variant variant) {
    switch (variant) {
        case Variant::callhome: return "ch";
        case Variant::dihard2: return "dih2";
        case Variant::dihard3: return "dih3";
        case Variant::ami: break;
    }
    return "ami";
}

// repo() adds the variant's value to lseendAmi, so dihard2 (2) needs lseendDihard2 at offset 2.
// Only Repo's order is checked here; Variant's enumerators must keep theirs.
static_assert(Repo::lseendCallHome == Repo::lseendAmi + 1 && Repo::lseendDihard2 == Repo::lseendAmi + 2 &&
                  Repo::lseendDihard3 == Repo::lseendAmi + 3,
              "the LS-EEND repositories stand next to each other in variant order");

}  // namespace

std::string Variant::name() const { return "ls_eend_" + std::string(code(*this)); }

Repo Variant::repo() const { return Repo(static_cast<Repo::Case>(Repo::lseendAmi + static_cast<int>(value_))); }

std::string Variant::name(StepSize step) const { return name() + "_" + std::string(step.description()); }

std::string Variant::fileName(StepSize step) const {
    // The step appears twice: callhome at 200 ms gives "200ms/ls_eend_ch_200ms.mlmodelc".
    return std::string(step.description()) + "/" + name(step) + ".mlmodelc";
}

}  // namespace aurivox::ModelNames::LSEEND
