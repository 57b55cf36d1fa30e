// The main of the plain test executables: a private machine for the process, a home of its own
// for each test (a process may run a whole suite), then the tests.
#include <gtest/gtest.h>

#include "support/HomePerTest.h"
#include "support/PrivateMachine.h"

int main(int argc, char** argv) {
    mirelo::testing::PrivateMachine::install();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new mirelo::testing::HomePerTest);
    return RUN_ALL_TESTS();
}
