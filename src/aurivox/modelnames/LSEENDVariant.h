#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "aurivox/Repo.h"
#include "aurivox/modelnames/LSEENDStepSize.h"

namespace aurivox::ModelNames::LSEEND {

// The LS-EEND models by training corpus, each in a repository of its own.
class Variant {
public:
    enum Case : std::uint8_t {
        ami,
        callhome,
        dihard2,
        dihard3,
    };

    constexpr Variant(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    static constexpr std::array<Case, 4> allCases{ami, callhome, dihard2, dihard3};

    // "ls_eend_" and the corpus code: "ls_eend_ami", "ls_eend_ch", "ls_eend_dih2", "ls_eend_dih3".
    std::string name() const;
    std::string description() const { return name(); }
    // lseendAmi, lseendCallHome, lseendDihard2 or lseendDihard3.
    Repo repo() const;

    // "ls_eend_<code>_<step>" ("ls_eend_ami_100ms").
    std::string name(StepSize step) const;
    // "<step>/<name(step)>.mlmodelc" ("100ms/ls_eend_ami_100ms.mlmodelc").
    std::string fileName(StepSize step) const;

private:
    Case value_;
};

}  // namespace aurivox::ModelNames::LSEEND

template <>
struct std::hash<aurivox::ModelNames::LSEEND::Variant> {
    std::size_t operator()(aurivox::ModelNames::LSEEND::Variant v) const noexcept {
        return std::hash<int>{}(static_cast<int>(v));
    }
};
