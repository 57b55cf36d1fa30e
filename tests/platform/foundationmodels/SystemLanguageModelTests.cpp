#include <gtest/gtest.h>

#include "platform/foundationmodels/LanguageModelError.h"
#include "platform/foundationmodels/LanguageModelSession.h"
#include "platform/foundationmodels/SystemLanguageModel.h"

using namespace platform::foundationmodels;

namespace {

TEST(SystemLanguageModel, LinuxHasNoOnDeviceModel) {
    EXPECT_FALSE(SystemLanguageModel::isSupported());
    const auto availability = SystemLanguageModel::defaultModel().availability();
    EXPECT_FALSE(availability.isAvailable());
    EXPECT_EQ(availability, SystemLanguageModel::Availability::unavailable(
                                SystemLanguageModel::UnavailableReason::deviceNotEligible));
}

TEST(SystemLanguageModel, ASessionSaysClearlyThatItCannotAnswer) {
    const LanguageModelSession session(SystemLanguageModel::defaultModel(), "Be brief.");
    EXPECT_EQ(session.instructions(), "Be brief.");
    try {
        session.respond("Hello", GenerationOptions{0.1, 64});
        ADD_FAILURE() << "answered";
    } catch (const LanguageModelError& error) {
        EXPECT_STREQ(error.what(), "The on-device language model is not available on Linux");
    }
}

}  // namespace
