/*
 * Checks how input devices are listed, filtered, chosen and described, with no sound server to
 * ask. Staged devices start as the MIRELO_FAKE_INPUTS text in a FixedEnvironment and reach the
 * assertions through all, selectable and resolve, while PulseSource values built by hand go
 * straight to inputs and transport. The tests that could otherwise query a server use the NoServer
 * fixture, which points PULSE_SERVER at a path under /nonexistent, so that their results do not
 * depend on the machine's own microphones.
 */
#include "app/capture/AudioInputDevices.h"

#include <gtest/gtest.h>

#include "platform/foundation/FixedEnvironment.h"
#include "support/LogTail.h"
#include "support/ScopedEnv.h"

namespace mirelo {
namespace {

using platform::coreaudio::PulseSource;
using platform::foundation::FixedEnvironment;
using Transport = InputSelection::Transport;

// No server answers here, so anything listed comes from the staged value alone.
class NoServer : public ::testing::Test {
    // A fixture member, because gtest builds a new fixture object for each test: the variable is
    // set before the test body makes its first query.
    testing::ScopedEnv server_{"PULSE_SERVER", "unix:/nonexistent/mirelo-test/native"};
};

struct FakeInputsCase {
    // Given to the test as the text of MIRELO_FAKE_INPUTS. The result must equal `expected` in
    // order as well as content, since vectors compare element by element.
    std::string value;
    std::vector<AudioInputDevice> expected;
};

class FakeInputs : public NoServer, public ::testing::WithParamInterface<FakeInputsCase> {};

TEST_P(FakeInputs, StagesTheListedDevices) {
    const FixedEnvironment env{{"MIRELO_FAKE_INPUTS", GetParam().value}};
    EXPECT_EQ(AudioInputDevices::all(env), GetParam().expected);
}

// Entries are split at commas and each entry at its first '=', so "x=y=z" is uid "x" with the name
// "y=z". An entry with no '=' or with an empty side is dropped without harming its neighbours:
// "=A,b=,c=C" still yields c. Spaces are kept on both sides, so " a " and "a" are different uids.
INSTANTIATE_TEST_SUITE_P(
    Values, FakeInputs,
    ::testing::Values(FakeInputsCase{"mic-a=Desk Mic,mic-b=Headset", {{"mic-a", "Desk Mic", 0}, {"mic-b", "Headset", 0}}},
                      FakeInputsCase{"a=A,b", {{"a", "A", 0}}},
                      FakeInputsCase{"x=y=z", {{"x", "y=z", 0}}},
                      FakeInputsCase{",,,", {}},
                      FakeInputsCase{"=A,b=,c=C", {{"c", "C", 0}}},
                      FakeInputsCase{" a = A ", {{" a ", " A ", 0}}}));

TEST_F(NoServer, AnEmptyValueMeansNoStagedList) {
    EXPECT_FALSE(AudioInputDevices::staged(FixedEnvironment{{"MIRELO_FAKE_INPUTS", ""}}).has_value());
    EXPECT_FALSE(AudioInputDevices::staged(FixedEnvironment{}).has_value());
    // And with no server there is nothing to list.
    EXPECT_TRUE(AudioInputDevices::all(FixedEnvironment{{"MIRELO_FAKE_INPUTS", ""}}).empty());
    // Takes no environment, so a staged list could not supply a default here.
    EXPECT_FALSE(AudioInputDevices::defaultInput().has_value());
}

TEST_F(NoServer, SelectableLeavesOutTheDefaultDeviceAggregate) {
    // The uid "agg" gives nothing away, so the aggregate has to be recognised by its name. It is
    // hidden from the selectable list alone: all still counts two devices.
    const FixedEnvironment env{{"MIRELO_FAKE_INPUTS", "agg=CADefaultDeviceAggregate-1234,usb=USB Mic"}};
    EXPECT_EQ(AudioInputDevices::all(env).size(), 2u);
    EXPECT_EQ(AudioInputDevices::selectable(env), (std::vector<AudioInputDevice>{{"usb", "USB Mic", 0}}));
}

TEST_F(NoServer, ResolveAppliesTheChoiceRulesToStagedDevices) {
    const FixedEnvironment env{{"MIRELO_FAKE_INPUTS", "bi=MacBook Pro Microphone,usb=USB Mic,hs=Headset"}};
    // No staged device is the default, so the first one without a built-in name wins.
    EXPECT_EQ(AudioInputDevices::resolve({}, std::nullopt, {}, {}, env)->uid, "usb");
    EXPECT_EQ(AudioInputDevices::resolve({"hs"}, std::nullopt, {}, {}, env)->uid, "hs");
    // The override outranks the list in the first argument: hs would win by that list, as the line
    // above shows, yet bi is returned although its name is a built-in one.
    EXPECT_EQ(AudioInputDevices::resolve({"hs"}, "bi", {}, {}, env)->uid, "bi");
    // An override that is not connected falls through to the other rules.
    EXPECT_EQ(AudioInputDevices::resolve({"hs"}, "gone", {}, {}, env)->uid, "hs");
    EXPECT_EQ(AudioInputDevices::resolve({}, std::nullopt, {"hs"}, {"usb"}, env)->uid, "hs");
    // The last list rules devices out altogether. With all three in it the fallback has no
    // candidate left, and the result is empty instead of a device the caller excluded.
    EXPECT_FALSE(AudioInputDevices::resolve({}, std::nullopt, {}, {"bi", "usb", "hs"}, env).has_value());
}

TEST_F(NoServer, DiagnosticsOfAnUnreadableDevice) {
    testing::LogTail log;
    const AudioInputDevice staged{"mic-a", "Desk Mic", 0};
    EXPECT_EQ(AudioInputDevices::describeSignalPath(staged), "transport=other rate=0Hz");
    // An empty optional means the mute state is unknown, which a caller must not confuse with
    // false, a device known to be unmuted.
    EXPECT_FALSE(AudioInputDevices::isInputMuted(staged).has_value());
    EXPECT_FALSE(AudioInputDevices::looksVoiceProcessed(staged));
    EXPECT_EQ(AudioInputDevices::nominalSampleRate(staged), 0.0);
    EXPECT_FALSE(AudioInputDevices::liveAggregate(staged).has_value());
    // The whole log is compared, so the queries above must add no message of their own.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"deadmic: no aggregate owns 'Desk Mic' — aggregates present: none"}));
}

struct TransportCase {
    std::string bus;
    std::string formFactor;
    Transport expected;
};

class Transports : public ::testing::TestWithParam<TransportCase> {};

TEST_P(Transports, ComeFromTheBusAndFormFactor) {
    PulseSource source;
    source.bus = GetParam().bus;
    source.formFactor = GetParam().formFactor;
    EXPECT_EQ(AudioInputDevices::transport(source), GetParam().expected);
}

// A known bus decides before the form factor does: usb stays usb even when the form factor says
// "internal". With an empty bus, "internal" alone is enough for builtIn, and an unlisted bus such
// as firewire ends as other.
INSTANTIATE_TEST_SUITE_P(Values, Transports,
                         ::testing::Values(TransportCase{"usb", "", Transport::usb},
                                           TransportCase{"usb", "internal", Transport::usb},
                                           TransportCase{"bluetooth", "headset", Transport::bluetooth},
                                           TransportCase{"pci", "", Transport::builtIn},
                                           TransportCase{"platform", "", Transport::builtIn},
                                           TransportCase{"", "internal", Transport::builtIn},
                                           TransportCase{"firewire", "", Transport::other},
                                           TransportCase{"", "", Transport::other}));

TEST(AudioInputDevices, TransportNamesAreTheCaseNames) {
    EXPECT_EQ(AudioInputDevices::transportName(Transport::builtIn), "builtIn");
    EXPECT_EQ(AudioInputDevices::transportName(Transport::usb), "usb");
    EXPECT_EQ(AudioInputDevices::transportName(Transport::bluetooth), "bluetooth");
    EXPECT_EQ(AudioInputDevices::transportName(Transport::other), "other");
}

TEST(AudioInputDevices, ListsNeitherMonitorsNorOutputsNorOurOwnDevices) {
    // Just one source passes. The other four each stand for a separate reason to be left out: a
    // monitor of an output, zero channels, the program's own tap, and an empty description.
    std::vector<PulseSource> sources(5);
    sources[0] = {0, "speakers.monitor", "Monitor of Speakers", 2, 48000, false, true, "", ""};
    sources[1] = {1, "mic", "Test Microphone", 1, 48000, false, false, "usb", ""};
    sources[2] = {2, "silent", "No Channels", 0, 48000, false, false, "", ""};
    sources[3] = {3, "org.mirelo.systemaudio.tap", "Mirelo System Audio", 2, 48000, false, false, "", ""};
    sources[4] = {4, "unnamed", "", 1, 48000, false, false, "", ""};
    EXPECT_EQ(AudioInputDevices::inputs(sources), (std::vector<AudioInputDevice>{{"mic", "Test Microphone", 1}}));
}

}  // namespace
}  // namespace mirelo
