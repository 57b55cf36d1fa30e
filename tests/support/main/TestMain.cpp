// The main of the plain test executables: a private machine for the process, a home of its own
// for each test (a process may run a whole suite), then the tests.
#include <gtest/gtest.h>

#include "support/PrivateMachine.h"

namespace {

class HomePerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { mirelo::testing::PrivateMachine::renewHome(); }
};

}  // namespace

int main(int argc, char** argv) {
    mirelo::testing::PrivateMachine::install();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
    return RUN_ALL_TESTS();
}
