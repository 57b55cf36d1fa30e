// The main of the plain test executables: a private machine for the process, then the tests.
#include <gtest/gtest.h>

#include "support/PrivateMachine.h"

int main(int argc, char** argv) {
    mirelo::testing::PrivateMachine::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
