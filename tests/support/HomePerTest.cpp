/*
 * Renews the home before GoogleTest constructs each test's fixture.
 */
#include "support/HomePerTest.h"

#include "support/PrivateMachine.h"

namespace mirelo::testing {

void HomePerTest::OnTestStart(const ::testing::TestInfo&) { PrivateMachine::renewHome(); }

}  // namespace mirelo::testing
