#pragma once

#include <gtest/gtest.h>

namespace mirelo::testing {

// Gives each test a new home before it starts (PrivateMachine::renewHome), so tests that share
// a process never see each other's files. The test mains append it to GoogleTest's listeners.
class HomePerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override;
};

}  // namespace mirelo::testing
