#pragma once

#include <stdexcept>

namespace aurivox {

// Failures of the aligned-array operations of ANEMemoryUtils (reached as
// ANEMemoryUtils::ANEMemoryError). The cases carry no text of their own; what() is the generic
// platform wording with the case's number, as such an error shows wherever it is printed.
class ANEMemoryError : public std::runtime_error {
public:
    enum class Case {
        allocationFailed,     // the aligned allocation failed
        invalidShape,         // a zero-copy view would reach past its source, or a copy's layouts do not match
        unsupportedDataType,  // a conversion or copy was asked for an element type it does not take
    };

    explicit ANEMemoryError(Case errorCase);

    Case errorCase() const { return case_; }

private:
    Case case_;
};

}  // namespace aurivox
