// Input favourites, the override, and the documentation pose.
#include "app/controller/StartupFixture.h"

namespace mirelo {
namespace {

using Pose = AppController::CapturePose;

// Each test sets its favourites through launchWith. From then on config_ holds what the running
// controller holds, so a test can tell its own changes from those of the launch.
class InputFavorites : public testing::LaunchFixture {
protected:
    // Both the list and the names are replaced, so a second launch within one test inherits no
    // names from the first. Leaving out names gives an empty map, which the launch then fills for
    // the favourites it finds connected.
    AppController& launchWith(std::vector<std::string> favorites, std::map<std::string, std::string> names = {}) {
        config_.favoriteInputUIDs = std::move(favorites);
        config_.favoriteInputNamesByUID = std::move(names);
        // Set before launch() because the start-up already looks up names here: each entry is
        // uid=name, so "desk" gets "Desk Mic" without the test passing it.
        env_.set("MIRELO_FAKE_INPUTS", "desk=Desk Mic,headset=Headset");
        auto& controller = launch();
        // What the start-up's backfill stored is the starting point of each test.
        config_ = controller.config();
        return controller;
    }
    // The id defaults to the same value everywhere, so devices built separately from the same uid
    // and name compare equal in the row checks.
    static AudioInputDevice device(std::string uid, std::string name, std::uint32_t id = 1) {
        return AudioInputDevice{std::move(uid), std::move(name), id};
    }
    // How many published changes `change` made (none: nothing was stored or saved).
    int saves(AppController& controller, const std::function<void()>& change) {
        int changes = 0;
        // The slot runs directly inside the emit, so every change published while the callback
        // runs is counted by the time it returns.
        const auto connection = QObject::connect(&controller, &AppController::changed, [&] { ++changes; });
        change();
        // The slot holds a reference to the local counter, so it must be gone before this function
        // returns.
        QObject::disconnect(connection);
        return changes;
    }
};

TEST_F(InputFavorites, RowsNameConnectedDevicesAndRememberTheOthers) {
    // One favourite for each source of a name: the connected device, the remembered name, and the
    // uid itself. "usb:Podcaster" yields the part after the colon; ":" has nothing there and falls
    // to the generic name.
    auto& controller = launchWith({"desk", "gone", ":", "usb:Podcaster"}, {{"gone", "Old Headset"}});
    // The name differs from the fake input's "Desk Mic", which shows whether a row used the given
    // list or the stored name.
    const auto rows = controller.favoriteInputs(std::vector<AudioInputDevice>{device("desk", "Desk Mic v2")});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (FavoriteInputChoice{"desk", "Desk Mic v2", device("desk", "Desk Mic v2")}));
    EXPECT_EQ(rows[1], (FavoriteInputChoice{"gone", "Old Headset", std::nullopt}));
    EXPECT_EQ(rows[2], (FavoriteInputChoice{":", "Favorite microphone", std::nullopt}));
    EXPECT_EQ(rows[3].name, "Podcaster");
    EXPECT_EQ(rows[0].id(), "desk");
    // A given list is not remembered.
    EXPECT_EQ(controller.config().favoriteInputNamesByUID.at("desk"), "Desk Mic");

    // Without a list the connected inputs are asked and their names remembered.
    const auto listed = controller.favoriteInputs();
    EXPECT_EQ(listed[0].name, "Desk Mic");
    EXPECT_EQ(listed[1].name, "Old Headset");
}

TEST_F(InputFavorites, CachingStoresOnlyNewOrChangedNamesOfFavorites) {
    auto& controller = launchWith({"desk"});
    struct Case {
        std::vector<AudioInputDevice> devices;
        bool saved;
        std::string deskName;
    };
    // The cases share one controller and build on each other: the last expects "Renamed" because
    // the case before it stored that name.
    for (const Case& c : {
             Case{{device("desk", "Desk Mic")}, false, "Desk Mic"},  // unchanged
             Case{{device("other", "Other")}, false, "Desk Mic"},    // not a favourite
             Case{{device("desk", "Renamed")}, true, "Renamed"},
             Case{{}, false, "Renamed"},  // never removed
         }) {
        EXPECT_EQ(saves(controller, [&] { controller.cacheFavoriteInputNames(c.devices); }) > 0, c.saved);
        EXPECT_EQ(controller.config().favoriteInputNamesByUID.at("desk"), c.deskName);
        // The stored file is checked as well as the config in memory, so a change that was
        // published but not written would fail here.
        EXPECT_EQ(savedConfig().favoriteInputNamesByUID.at("desk"), c.deskName);
        EXPECT_FALSE(controller.config().favoriteInputNamesByUID.count("other"));
    }

    auto& none = launchWith({});
    EXPECT_TRUE(none.favoriteInputs(std::vector<AudioInputDevice>{device("desk", "Desk Mic")}).empty());
    // The device is connected but no favourite, so there is nothing to remember and no change is
    // published.
    EXPECT_EQ(saves(none, [&] { none.cacheFavoriteInputNames({device("desk", "Desk Mic")}); }), 0);
}

TEST_F(InputFavorites, ToggleAddsWithTheNameOfAKnownDeviceAndRemovesWithItsName) {
    auto& controller = launchWith({"desk"});
    controller.toggleFavoriteInput("headset");
    EXPECT_EQ(savedConfig().favoriteInputUIDs, (std::vector<std::string>{"desk", "headset"}));
    EXPECT_EQ(savedConfig().favoriteInputNamesByUID.at("headset"), "Headset");

    // No fake input has this uid. It still becomes a favourite, added at the end, but gets no
    // entry in the name map.
    controller.toggleFavoriteInput("absent");
    EXPECT_EQ(controller.config().favoriteInputUIDs.back(), "absent");
    EXPECT_FALSE(controller.config().favoriteInputNamesByUID.count("absent"));

    controller.toggleFavoriteInput("headset");
    controller.toggleFavoriteInput("absent");
    EXPECT_EQ(savedConfig().favoriteInputUIDs, std::vector<std::string>{"desk"});
    EXPECT_FALSE(savedConfig().favoriteInputNamesByUID.count("headset"));
}

TEST_F(InputFavorites, MovesGoToTheTargetWithoutWrapOrClamp) {
    // The target is the index plus the offset, and a target outside 0 to 3 changes nothing: "a" by
    // 4 gives 4, one past the end. The others close up rather than swap: "b" by 2 goes from 1 to 3
    // and leaves a, c, d, b.
    struct Case {
        std::string uid;
        int offset;
        std::vector<std::string> after;
    };
    for (const Case& c : {
             Case{"a", -1, {"a", "b", "c", "d"}},
             Case{"d", 1, {"a", "b", "c", "d"}},
             Case{"a", 4, {"a", "b", "c", "d"}},
             Case{"x", 1, {"a", "b", "c", "d"}},
             Case{"a", 1, {"b", "a", "c", "d"}},
             Case{"d", -3, {"d", "a", "b", "c"}},
             Case{"b", 2, {"a", "c", "d", "b"}},
         }) {
        SCOPED_TRACE(c.uid + " by " + std::to_string(c.offset));
        // A fresh launch per case, so each move starts from a, b, c, d and not from the previous
        // result.
        auto& controller = launchWith({"a", "b", "c", "d"});
        // A move that leaves the order as it was must publish nothing, so the expected change
        // follows from the expected order.
        const bool moves = c.after != std::vector<std::string>{"a", "b", "c", "d"};
        EXPECT_EQ(saves(controller, [&] { controller.moveFavoriteInput(c.uid, c.offset); }) > 0, moves);
        EXPECT_EQ(savedConfig().favoriteInputUIDs, c.after);
    }
}

TEST_F(InputFavorites, TheOverrideIsSavedAndLoggedAndWinsTheInputChoice) {
    auto& controller = launchWith({"desk"});
    EXPECT_EQ(controller.resolvedInput()->uid, "desk");
    // "headset" is connected but not a favourite, so only the override can make it the resolved
    // input.
    controller.setInputOverride(std::string("headset"));
    EXPECT_EQ(savedConfig().overrideInputUID, "headset");
    EXPECT_TRUE(log().contains("input override = headset"));
    EXPECT_EQ(controller.resolvedInput()->uid, "headset");

    controller.setInputOverride(std::nullopt);
    EXPECT_FALSE(savedConfig().overrideInputUID);
    EXPECT_TRUE(log().contains("input override = (cleared \u2014 using favorites)"));
}

// Within this namespace CapturePose names the fixture, so the tests reach the controller's own
// type through the alias Pose.
class CapturePose : public testing::LaunchFixture {};

TEST_F(CapturePose, EachPoseSetsItsPublishedValues) {
    const std::vector<float> posed{0.14f, 0.29f, 0.22f, 0.41f, 0.63f, 0.48f, 0.35f,
                                   0.44f, 0.67f, 0.74f, 0.52f, 0.38f, 0.27f, 0.33f};
    // As many values as the posed levels, because the whole vector is compared, length included.
    const std::vector<float> silent(14, 0.0f);
    struct Case {
        Pose pose;
        AppController::State state;
        std::vector<float> levels;  // what stays from the poses before
        float inputLevel;
        std::size_t suggestions;
    };
    auto& controller = launch();
    // All poses run on one controller, so their order matters. Watching comes first and last: the
    // levels are silent before the recording pose and keep its values afterwards, while the
    // suggestion is cleared again. The recording starts 676 s before now_, which is 11 min 16 s.
    for (const Case& c : {
             Case{Pose::watching, AppController::State::armed(), silent, 0.0f, 0},
             Case{Pose::recording, AppController::State::recording(now_.adding(-676)), posed, 0.52f, 0},
             Case{Pose::voiceSuggestion, AppController::State::armed(), posed, 0.52f, 1},
             Case{Pose::watching, AppController::State::armed(), posed, 0.52f, 0},
         }) {
        SCOPED_TRACE(static_cast<int>(c.pose));
        controller.poseForCapture(c.pose);
        EXPECT_EQ(controller.state(), c.state);
        EXPECT_EQ(controller.levels(), c.levels);
        EXPECT_EQ(controller.inputLevel(), c.inputLevel);
        // An assertion that stops the test, since the first element is read below.
        ASSERT_EQ(controller.voiceSuggestions().size(), c.suggestions);
        if (c.suggestions) {
            const auto& s = controller.voiceSuggestions()[0];
            EXPECT_EQ(s.label, "Speaker 2");
            EXPECT_EQ(s.sourceTitle, "Onboarding flow review");
            EXPECT_FALSE(s.name.empty());
            EXPECT_TRUE(s.affiliation);
            EXPECT_TRUE(s.embedding.empty());
            EXPECT_EQ(s.suggestedAt, now_);
            // None of the optional links to a sample, meeting or recording is set, so the posed
            // suggestion refers to nothing stored.
            EXPECT_FALSE(s.sampleAudioPath || s.meetingName || s.meetingDate || s.recordingID);
        }
    }
    // Nothing records and nothing is written.
    EXPECT_FALSE(controller.recorder());
    EXPECT_TRUE(controller.history().records().empty());
}

}  // namespace
}  // namespace mirelo
