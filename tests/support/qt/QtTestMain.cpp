// Widgets need one QApplication for the process, made before the first test and kept until
// the last one ends; tests that wait for Qt's timers or signals spin its event loop. Each test
// gets a home of its own (a process may run a whole suite).
#include <QApplication>

#include <gtest/gtest.h>

#include "support/HomePerTest.h"
#include "support/PrivateMachine.h"

int main(int argc, char** argv) {
    mirelo::testing::PrivateMachine::install();
    // Listing the tests (CTest's discovery) runs without the test environment: never try to
    // reach a display then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new mirelo::testing::HomePerTest);
    return RUN_ALL_TESTS();
}
