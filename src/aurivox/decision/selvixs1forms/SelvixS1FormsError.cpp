/*
 * Builds the option chooser's errors, each factory pairing a case and its payload with the
 * finished message. Payload fields a case does not use stay 0 or empty, so equality depends only
 * on the case and its own payload.
 */
#include "aurivox/decision/selvixs1forms/SelvixS1FormsError.h"

namespace aurivox {

SelvixS1FormsError::SelvixS1FormsError(Case errorCase, int number, std::string reason, const std::string& text)
    : std::runtime_error(text), case_(errorCase), number_(number), reason_(std::move(reason)) {}

SelvixS1FormsError SelvixS1FormsError::invalidOptionCount(int count) {
    return {Case::invalidOptionCount, count, "",
            "SELVIX-S1-FORMS requires 2\u201332 options; received " + std::to_string(count) + "."};
}

// The index counts from zero, so an empty first option is reported as option 0.
SelvixS1FormsError SelvixS1FormsError::emptyOption(int index) {
    return {Case::emptyOption, index, "", "SELVIX-S1-FORMS option " + std::to_string(index) + " is empty."};
}

SelvixS1FormsError SelvixS1FormsError::invalidModel(std::string reason) {
    // The message is built before `reason` is moved into the error; the other order could read a
    // moved-from string.
    const std::string text = "Invalid SELVIX-S1-FORMS model: " + reason;
    return {Case::invalidModel, 0, std::move(reason), text};
}

SelvixS1FormsError SelvixS1FormsError::invalidOutput(std::string reason) {
    const std::string text = "Invalid SELVIX-S1-FORMS output: " + reason;
    return {Case::invalidOutput, 0, std::move(reason), text};
}

SelvixS1FormsError SelvixS1FormsError::emptyContext() {
    return {Case::emptyContext, 0, "", "SELVIX-S1-FORMS requires a nonempty context."};
}

}  // namespace aurivox
