#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// Failures of the option chooser. what() (and errorDescription()) is the text shown to the
// user. Two errors are equal when their case and payload are.
class SelvixS1FormsError : public std::runtime_error {
public:
    enum class Case {
        invalidOptionCount,  // "SELVIX-S1-FORMS requires 2–32 options; received <count>."
        emptyOption,         // "SELVIX-S1-FORMS option <index> is empty."
        invalidModel,        // "Invalid SELVIX-S1-FORMS model: <reason>"
        invalidOutput,       // "Invalid SELVIX-S1-FORMS output: <reason>"
        emptyContext,        // "SELVIX-S1-FORMS requires a nonempty context."
    };

    static SelvixS1FormsError invalidOptionCount(int count);
    static SelvixS1FormsError emptyOption(int index);
    static SelvixS1FormsError invalidModel(std::string reason);
    static SelvixS1FormsError invalidOutput(std::string reason);
    static SelvixS1FormsError emptyContext();

    Case errorCase() const { return case_; }
    // The count of invalidOptionCount, the index of emptyOption; 0 otherwise.
    int number() const { return number_; }
    // The reason of invalidModel and invalidOutput; empty otherwise.
    const std::string& reason() const { return reason_; }
    std::string errorDescription() const { return what(); }

    bool operator==(const SelvixS1FormsError& other) const {
        return case_ == other.case_ && number_ == other.number_ && reason_ == other.reason_;
    }

private:
    SelvixS1FormsError(Case errorCase, int number, std::string reason, const std::string& text);

    Case case_;
    int number_;
    std::string reason_;
};

}  // namespace aurivox
