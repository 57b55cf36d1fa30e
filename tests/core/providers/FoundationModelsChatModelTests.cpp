/*
 * Checks what the app says about the system's own language model where there is none, and the text
 * for each reason a system can give. The decision lives in a detail function that takes the
 * framework's presence and its availability as arguments, so states that cannot occur on the test
 * machine are tested as well. A chat attempted anyway must fail with the framework's own error
 * type.
 */
#include <gtest/gtest.h>

#include "core/providers/AppleFoundationModel.h"
#include "core/providers/FoundationModelsChatModel.h"
#include "core/providers/detail/FoundationModelsAvailability.h"
#include "platform/foundationmodels/LanguageModelError.h"

using namespace mirelo;
using platform::foundationmodels::LanguageModelError;
using platform::foundationmodels::SystemLanguageModel;

namespace {

TEST(FoundationModelsChatModel, LinuxReportsTheModelUnavailableAsAnOlderSystemDoes) {
    // Holds only on a system without the framework, since this asks the real machine and not a
    // given state.
    EXPECT_FALSE(FoundationModelsChatModel::isAvailable());
    EXPECT_EQ(FoundationModelsChatModel::unavailableReason(), "This system has no on-device language model of its own.");
}

TEST(FoundationModelsChatModel, ReasonTexts) {
    using Availability = SystemLanguageModel::Availability;
    using Reason = SystemLanguageModel::UnavailableReason;
    // An empty optional means that the model can be used; a text is the reason to show.
    const std::vector<std::pair<Availability, std::optional<std::string>>> cases = {
        {Availability::available(), std::nullopt},
        {Availability::unavailable(Reason::deviceNotEligible),
         "This computer can't run the system's on-device language model."},
        {Availability::unavailable(Reason::appleIntelligenceNotEnabled),
         "The system's on-device language model is turned off."},
        {Availability::unavailable(Reason::modelNotReady), "The on-device model is still downloading."},
        {Availability::unavailable(Reason::other), "The on-device model is unavailable."},
    };
    for (const auto& [availability, expected] : cases)
        EXPECT_EQ(detail::foundationModelsUnavailableReason(true, availability), expected);
    // Without the framework the system's own availability does not matter.
    EXPECT_EQ(detail::foundationModelsUnavailableReason(false, Availability::available()),
              "This system has no on-device language model of its own.");
}

TEST(AppleFoundationModel, PassesTheFrameworksErrorOn) {
    const AppleFoundationModel model;
    // Nothing checks availability beforehand here, so the error comes from the call itself. It
    // must keep its type with and without the JSON flag.
    EXPECT_THROW(model.chat("Be brief.", "Hello", true), LanguageModelError);
    EXPECT_THROW(model.chat("Be brief.", "Hello", false, 64, {}), LanguageModelError);
}

}  // namespace
