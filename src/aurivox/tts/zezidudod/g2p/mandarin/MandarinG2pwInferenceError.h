#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// A g2pW prediction whose inputs or outputs do not fit. what() is the description.
class MandarinG2pwInferenceError : public std::runtime_error {
public:
    enum class Case { missingOutput, shapeMismatch };

    // "g2pW model output '<name>' is missing".
    static MandarinG2pwInferenceError missingOutput(std::string name);
    // "g2pW shape mismatch: <detail>".
    static MandarinG2pwInferenceError shapeMismatch(std::string detail);

    Case errorCase() const { return case_; }
    // The output name or the detail.
    const std::string& text() const { return text_; }
    std::string errorDescription() const { return what(); }

private:
    MandarinG2pwInferenceError(Case errorCase, std::string text, const std::string& description);

    Case case_;
    std::string text_;
};

}  // namespace aurivox
