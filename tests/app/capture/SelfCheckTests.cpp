/*
 * Checks which environment asks for the self-check and how a run that cannot get going reports it.
 * Each run takes its scratch base from XDG_RUNTIME_DIR in a fixed environment and prints into a
 * string stream, so the test decides the one and can read back the other. Authorization is
 * process-wide state, set just before a run.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/LogTail.h"
#include "app/capture/SelfCheck.h"
#include "platform/avfoundation/AVCaptureDevice.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::avfoundation::AVAuthorizationStatus;
using platform::avfoundation::AVCaptureDevice;
using platform::foundation::FixedEnvironment;

TEST(SelfCheck, RunsWheneverTheVariableIsPresent) {
    EXPECT_TRUE(SelfCheck::isRequested(FixedEnvironment{{"MIRELO_SELFCHECK", ""}}));
    EXPECT_TRUE(SelfCheck::isRequested(FixedEnvironment{{"MIRELO_SELFCHECK", "1"}}));
    EXPECT_FALSE(SelfCheck::isRequested(FixedEnvironment{}));
}

TEST(SelfCheck, RefusedMicrophoneAccessEndsWithStatusOneAndLeavesNoFolder) {
    testing::TempDir dir;
    testing::LogTail log;
    const FixedEnvironment env{{"XDG_RUNTIME_DIR", dir.path().string()}};
    std::ostringstream out;
    SelfCheck::Options options;
    options.out = &out;
    options.environment = &env;
    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::denied);
    const int status = SelfCheck::perform(options);
    // Put back at once, since the status outlives this test and later ones in the process would be
    // refused too.
    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(),
              "Mirelo self-check — exercising both audio flows (~5s)\n"
              "✗ mic: access not granted (allow the microphone in your desktop's privacy or sound settings)\n");
    // is_empty throws for a missing path, so the base folder itself has to remain; only what the
    // run made inside it must be gone.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "mirelo"));
    EXPECT_TRUE(log.messages().empty());  // the check itself writes nothing to the log
}

TEST(SelfCheck, AScratchBaseThatCannotBeUsedEndsWithStatusOne) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "run");
    // A plain file takes the name the base folder needs. The temporary stream closes at the end of
    // the statement, so the file is on disk before the run.
    std::ofstream(dir / "run" / "mirelo") << "not a folder";
    const FixedEnvironment env{{"XDG_RUNTIME_DIR", (dir / "run").string()}};
    std::ostringstream out;
    SelfCheck::Options options;
    options.out = &out;
    options.environment = &env;
    EXPECT_EQ(SelfCheck::perform(options), 1);
    // rfind from position 0 can match only at the start, which makes this a prefix test and leaves
    // the wording of the error open.
    EXPECT_EQ(out.str().rfind("Mirelo self-check — exercising both audio flows (~5s)\n✗ mic: ", 0), 0u) << out.str();
}

}  // namespace
}  // namespace mirelo
