/*
 * Pins down how one microphone is chosen from a list of candidates, together with the smaller
 * rules on device names, UIDs, aggregates and sample rates. The constants at the top are shared
 * building blocks that the resolve tests combine into device lists, so the order within a list is
 * part of a case's input. The remaining tests pass literals straight to one function each, mostly
 * as tables of input and expected answer. All input is plain values and no test changes shared
 * state, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/audio/InputSelection.h"

using namespace mirelo;
using Transport = InputSelection::Transport;

namespace {

// The last field marks the system default. A device that appears both with and without it keeps
// the same UID and name, so a case can move the default without changing the device.
const AudioInputCandidate builtIn{"BuiltInMicrophoneDevice", "MacBook Pro Microphone", false};
const AudioInputCandidate builtInDefault{"BuiltInMicrophoneDevice", "MacBook Pro Microphone", true};
const AudioInputCandidate usb{"usb-mic", "USB Audio Device", false};
const AudioInputCandidate usbDefault{"usb-mic", "USB Audio Device", true};
const AudioInputCandidate headset{"headset", "Jabra Headset", false};
// Counts as built-in by its name, as its UID says nothing of the kind. With it, a list can hold
// two built-in devices and no external one.
const AudioInputCandidate display{"display-mic", "Built-in Display Microphone", false};

// Rows fill these fields by position, so a new field or a changed order must be carried through
// the whole table. Order matters in devices, favorites and callDevices, whereas excluding is a
// mere set. An empty expectedUID means that no device may be chosen.
struct ResolveCase {
    const char* what;
    std::vector<AudioInputCandidate> devices;
    std::vector<std::string> favorites;
    std::optional<std::string> override;
    std::vector<std::string> callDevices;
    std::set<std::string> excluding;
    std::optional<std::string> expectedUID;
};

// The rules in turn: the override, the call devices, a favourite that is external, a built-in
// favourite, an external device (the system default before others), the built-in default, then the
// first device. An absent or excluded device is passed over and the search goes on. So favourites
// listing the built-in microphone before usb-mic still give usb-mic, because being external
// outranks the place in the list.
TEST(InputSelection, ResolvePicksByTheRulesInTurn) {
    const std::vector<ResolveCase> cases = {
        {"override wins over everything", {builtInDefault, usb, headset}, {"usb-mic"}, "headset", {"usb-mic"}, {},
         "headset"},
        {"excluded override goes on to the call devices", {builtIn, usb, headset}, {}, "headset", {"usb-mic"},
         {"headset"}, "usb-mic"},
        {"absent override is ignored", {builtInDefault, usb}, {}, "gone", {}, {}, "usb-mic"},
        {"first available call device wins over a favourite", {builtIn, usb, headset}, {"headset"}, std::nullopt,
         {"X", "usb-mic"}, {}, "usb-mic"},
        {"excluded call device is passed over", {builtIn, usb, headset}, {"headset"}, std::nullopt, {"usb-mic"},
         {"usb-mic"}, "headset"},
        {"favourite that is not built-in before a built-in one", {builtIn, usb}, {"BuiltInMicrophoneDevice", "usb-mic"},
         std::nullopt, {}, {}, "usb-mic"},
        {"only built-in favourites: the first of them", {headset, display, builtIn},
         {"BuiltInMicrophoneDevice", "display-mic"}, std::nullopt, {}, {}, "BuiltInMicrophoneDevice"},
        {"a built-in favourite beats a connected external non-favourite", {builtIn, usb},
         {"BuiltInMicrophoneDevice"}, std::nullopt, {}, {}, "BuiltInMicrophoneDevice"},
        {"favourites not connected are ignored", {builtInDefault, usb}, {"elsewhere"}, std::nullopt, {}, {},
         "usb-mic"},
        {"external system default", {headset, usbDefault, builtIn}, {}, std::nullopt, {}, {}, "usb-mic"},
        {"built-in default loses to an external device", {builtInDefault, usb}, {}, std::nullopt, {}, {}, "usb-mic"},
        {"only built-in devices: the system default", {display, builtInDefault}, {}, std::nullopt, {}, {},
         "BuiltInMicrophoneDevice"},
        {"only built-in devices and no default: the first", {display, builtIn}, {}, std::nullopt, {}, {},
         "display-mic"},
        {"excluding the external device falls back to built-in", {builtInDefault, usb}, {}, std::nullopt, {},
         {"usb-mic"}, "BuiltInMicrophoneDevice"},
        {"empty list", {}, {"usb-mic"}, "usb-mic", {"usb-mic"}, {}, std::nullopt},
        {"every device excluded", {builtIn, usb}, {}, std::nullopt, {}, {"usb-mic", "BuiltInMicrophoneDevice"},
         std::nullopt},
        {"UIDs compare case-sensitively", {builtInDefault, usb}, {}, "USB-MIC", {"HEADSET"}, {"usb-MIC"}, "usb-mic"},
    };
    for (const auto& c : cases) {
        const auto chosen = InputSelection::resolve(c.devices, c.favorites, c.override, c.callDevices, c.excluding);
        // Must come before the UID check: once both sides are known to agree on having a value,
        // expectedUID can be dereferenced. A mismatch ends the test, later rows included.
        ASSERT_EQ(chosen.has_value(), c.expectedUID.has_value()) << c.what;
        if (chosen) {
            EXPECT_EQ(chosen->uid, *c.expectedUID) << c.what;
        }
    }
}

// Compares with the candidate instead of its UID. If nothing were chosen, the empty optional would
// simply be unequal, so no check for a value is needed first.
TEST(InputSelection, ResolveReturnsTheCandidateItself) {
    const auto chosen = InputSelection::resolve({builtIn, usbDefault}, {}, std::nullopt, {}, {});
    EXPECT_EQ(chosen, usbDefault);
}

// Case and position in the name do not matter, and the two words may be joined by a hyphen or a
// space, but not run together: "Builtin Mic" is no match.
TEST(InputSelection, BuiltInNames) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"MacBook Air Microphone", true}, {"Built-in Microphone", true}, {"BUILT IN MIC", true},
        {"Studio (built-in)", true},      {"USB Audio Device", false},   {"Builtin Mic", false},
        {"", false},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(InputSelection::isBuiltInName(name), expected) << name;
}

// The first aggregate in the list that has the device as a member wins, unless it is the device
// itself. mic-a is in agg-2 and agg-3, so agg-2 is the answer; agg-1 lists itself, is skipped as
// its own owner, and is found in agg-3.
TEST(InputSelection, AggregateOwning) {
    const std::vector<InputSelection::AggregateFacts> aggregates = {
        {"agg-1", {"agg-1", "mic-b"}},  // lists itself among its members
        {"agg-2", {"mic-b", "mic-a"}},
        {"agg-3", {"mic-a", "agg-1"}},
    };
    EXPECT_EQ(InputSelection::aggregateOwning("mic-a", aggregates), "agg-2");
    EXPECT_EQ(InputSelection::aggregateOwning("mic-b", aggregates), "agg-1");
    EXPECT_EQ(InputSelection::aggregateOwning("agg-1", aggregates), "agg-3");  // never itself
    EXPECT_EQ(InputSelection::aggregateOwning("agg-2", aggregates), std::nullopt);
    EXPECT_EQ(InputSelection::aggregateOwning("MIC-A", aggregates), std::nullopt);
    EXPECT_EQ(InputSelection::aggregateOwning("mic-a", {}), std::nullopt);
    // An aggregate whose one member is itself has no owner.
    EXPECT_EQ(InputSelection::aggregateOwning("solo", {{"solo", {"solo"}}}), std::nullopt);
}

// Both conditions must hold: a built-in or USB transport, and a rate above zero and no higher than
// 24000. The limit itself is included, 24000.5 is out, and NaN fails because its comparisons are
// false.
TEST(InputSelection, LooksVoiceProcessed) {
    struct Case {
        Transport transport;
        double rate;
        bool expected;
    };
    const Case cases[] = {
        {Transport::builtIn, 24000, true},   {Transport::usb, 16000, true},
        {Transport::builtIn, 48000, false},  {Transport::usb, 24000.5, false},
        {Transport::bluetooth, 16000, false}, {Transport::other, 16000, false},
        {Transport::builtIn, 0, false},      {Transport::builtIn, -8000, false},
        {Transport::usb, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputSelection::looksVoiceProcessed(c.transport, c.rate), c.expected)
            << static_cast<int>(c.transport) << " " << c.rate;
    // Ties the constant to the table's boundary rows; if it changes, the 24000 and 24000.5 rows
    // must change too.
    EXPECT_EQ(InputSelection::voiceProcessingSampleRate, 24000.0);
}

// The UID is split at colons and empty pieces are dropped, but a piece of white space keeps its
// place until the names are trimmed. In the long USB form the second piece is the maker and the
// third the model; the maker is put in front unless the model already carries it, in any case, or
// it is the unknown placeholder. Other UIDs give their last piece, and a blank result gives no
// name.
TEST(InputSelection, RememberedName) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"BuiltInMicrophoneDevice", "MacBook Pro Microphone"},
        {"AppleUSBAudioEngine:Acme:Acme Desk Mic:01:1", "Acme Desk Mic"},
        {"AppleUSBAudioEngine:Acme:Desk Mic:01:1", "Acme Desk Mic"},
        {"AppleUSBAudioEngine:ACME:acme desk mic:01:1", "acme desk mic"},
        {"AppleUSBAudioEngine:Unknown Manufacturer:Desk Mic:01:1", "Desk Mic"},
        {"AppleUSBAudioEngine:unknown manufacturer:Desk Mic:01:1", "Desk Mic"},
        {"AppleUSBAudioEngine:Unknown Manufacturer: :01:1", std::nullopt},
        {"AppleUSBAudioEngine:Acme: \t:01:1", "Acme"},
        {"AppleUSBAudioEngine: :Desk Mic:01:1", "Desk Mic"},
        {"AppleUSBAudioEngine: \n: :01:1", std::nullopt},
        {"AppleUSBAudioEngine:  Acme :\tDesk Mic\n:01:1", "Acme Desk Mic"},
        {"AppleUSBAudioEngine::Acme::Desk Mic::01:1", "Acme Desk Mic"},  // empty pieces are dropped
        {"AppleUSBAudioEngine:Acme:Desk Mic", "Desk Mic"},              // three pieces: the last one
        {"00-11-22-33-44-55:input", "input"},
        {"alsa_input.usb-Blue_Yeti-00.analog-stereo", "alsa_input.usb-Blue_Yeti-00.analog-stereo"},
        {"device: \t", std::nullopt},
        {":::", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [uid, expected] : cases) EXPECT_EQ(InputSelection::rememberedName(uid), expected) << uid;
}

}  // namespace
