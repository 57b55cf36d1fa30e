#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/sessions/ResumeDecision.h"

using namespace mirelo;
using platform::foundation::Date;

namespace {

const std::vector<std::string> resumeDecisionApps{"Zoom", "Webex", "Google Meet (Chrome)"};
const std::vector<std::string> resumeDecisionPrograms{"arecord", "parecord", ""};

bool resumeDecisionHolds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> resumeDecisionSubset(std::mt19937& random, const std::vector<std::string>& from) {
    std::vector<std::string> picked;
    for (const auto& name : from)
        if (random() % 2) picked.push_back(name);
    std::shuffle(picked.begin(), picked.end(), random);
    return picked;
}

// One cut-off recording and what the sound server answers at the next start, drawn from a seed.
struct ResumeScene {
    RelaunchState::Marker marker;
    std::vector<RelaunchState::Fragment> pieces;
    std::optional<MicrophoneHolders> holders;
    // What the recording ran for, as the scene made it.
    enum class Kind { call, microphone, hand } kind = Kind::hand;
    std::optional<std::string> app;  // its call, or the call it took in; none: not known
    std::vector<std::string> starters;

    std::string describe() const {
        std::ostringstream text;
        text << (kind == Kind::call ? "a call" : kind == Kind::microphone ? "a recording the microphone started"
                                                                            : "a recording started by hand")
             << " of app '" << app.value_or("(unknown)") << "' (marker names " << marker.callApp.value_or("none")
             << "), started by {";
        for (const auto& p : marker.startedByPrograms) text << "'" << p << "' ";
        text << "}, " << pieces.size() << " pieces; ";
        if (!holders) return text.str() + "the server does not answer";
        text << "meeting apps now {";
        for (const auto& a : holders->meetingApps) text << "'" << a << "' ";
        text << "}, programs now {";
        for (const auto& p : holders->programs) text << "'" << p << "' ";
        return text.str() + "}";
    }
};

ResumeScene resumeDecisionScene(unsigned seed) {
    std::mt19937 random(seed);
    ResumeScene scene;
    scene.kind = static_cast<ResumeScene::Kind>(random() % 3);
    scene.marker.title = "Recording " + std::to_string(seed);
    scene.marker.startedAt = Date::fromUnixSeconds(1765800000);
    scene.marker.heartbeatAt = scene.marker.startedAt.adding(300);
    scene.marker.isCall = scene.kind == ResumeScene::Kind::call;
    scene.marker.startedByMicActivity = scene.kind == ResumeScene::Kind::microphone;
    // A call always has an app, though it may be known to neither the marker nor its pieces; a
    // recording of another kind took in a call now and then.
    if (scene.kind == ResumeScene::Kind::call || random() % 3 == 0)
        scene.app = resumeDecisionApps[random() % resumeDecisionApps.size()];
    const bool markerTells = random() % 3 != 0;  // an older marker names no app
    const bool piecesTell = random() % 3 != 0;   // pieces found again without their list do not
    if (scene.app && markerTells) scene.marker.callApp = scene.app;
    if (scene.kind == ResumeScene::Kind::microphone && random() % 4 != 0) {
        scene.starters = {resumeDecisionPrograms[random() % 2]};
        scene.marker.startedByPrograms = scene.starters;
    }
    const int count = static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
        RelaunchState::Fragment piece{scene.marker.startedAt.adding(60 * i), "/captures/" + std::to_string(i) + "/audio.caf"};
        if (piecesTell) {
            piece.title = scene.marker.title;
            piece.isCall = scene.app.has_value();
            piece.activeApp = scene.app ? scene.app : std::optional<std::string>("Text Editor");
        }
        scene.pieces.push_back(piece);
    }
    if (random() % 8 != 0) {
        MicrophoneHolders holders;
        holders.meetingApps = resumeDecisionSubset(random, resumeDecisionApps);
        holders.programs = resumeDecisionSubset(random, resumeDecisionPrograms);
        scene.holders = holders;
    }
    return scene;
}

// Over many cut-off recordings and answers: a recording goes on only while what it ran for still
// holds, as the server tells; undecided is filed; a call that is not the recording's own is never
// taken into it; an app that cannot be told is no app.
TEST(ResumeDecisionTest, ARecordingGoesOnOnlyWhileWhatItRanForStillHolds) {
    int wentOn = 0;
    int filed = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        const ResumeScene scene = resumeDecisionScene(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + scene.describe());
        const auto verdict = ResumeDecision::of(scene.marker, scene.pieces, scene.holders);
        (verdict.goesOn ? wentOn : filed)++;
        EXPECT_EQ(verdict.line.empty(), verdict.goesOn);
        if (!verdict.goesOn) {
            EXPECT_NE(verdict.line.find(scene.marker.title), std::string::npos) << verdict.line;
            EXPECT_NE(verdict.line.find("recording nothing more"), std::string::npos) << verdict.line;
            EXPECT_FALSE(verdict.call);
        }
        if (!scene.holders) {
            EXPECT_FALSE(verdict.goesOn);
            continue;
        }
        const auto& holders = *scene.holders;
        const bool appKnown = scene.marker.callApp || (!scene.pieces.empty() && scene.pieces.front().isCall);
        const std::optional<std::string> known = appKnown ? scene.app : std::nullopt;
        const bool itsCallGoesOn = known && resumeDecisionHolds(holders.meetingApps, *known);
        // A meeting app holding the microphone is the recording's own call, or a recording of
        // its own.
        const bool newCall = std::any_of(holders.meetingApps.begin(), holders.meetingApps.end(),
                                         [&](const std::string& app) { return app != known; });
        switch (scene.kind) {
            case ResumeScene::Kind::call:
                EXPECT_EQ(verdict.goesOn, itsCallGoesOn);
                if (verdict.goesOn) {
                    EXPECT_EQ(verdict.call, known);
                }
                break;
            case ResumeScene::Kind::microphone: {
                const bool starterHolds =
                    scene.starters.empty()
                        ? !holders.programs.empty()
                        : std::any_of(scene.starters.begin(), scene.starters.end(),
                                      [&](const std::string& p) { return resumeDecisionHolds(holders.programs, p); });
                EXPECT_EQ(verdict.goesOn, itsCallGoesOn || (starterHolds && !newCall));
                EXPECT_FALSE(verdict.call);
                break;
            }
            case ResumeScene::Kind::hand:
                EXPECT_EQ(verdict.goesOn, itsCallGoesOn || !newCall);
                EXPECT_FALSE(verdict.call);
                break;
        }
        // Neither a program that started nothing nor the pieces' own order changes the verdict.
        auto others = holders;
        others.programs.push_back("pw-record");
        auto reversed = scene.pieces;
        std::reverse(reversed.begin(), reversed.end());
        if (scene.kind != ResumeScene::Kind::microphone || !scene.starters.empty()) {
            EXPECT_EQ(ResumeDecision::of(scene.marker, reversed, others).goesOn, verdict.goesOn);
        }
    }
    EXPECT_GT(wentOn, 300);
    EXPECT_GT(filed, 300);
}

// The call a recording is, or took in: the marker's, else its latest call piece's; a piece of no
// call tells nothing.
TEST(ResumeDecisionTest, TheCallAppComesFromTheMarkerElseTheLatestCallPiece) {
    RelaunchState::Marker marker{Date::fromUnixSeconds(1765800000), "Standup", true, Date::fromUnixSeconds(1765800300)};
    std::vector<RelaunchState::Fragment> pieces(3);
    for (int i = 0; i < 3; ++i) pieces[i].startedAt = marker.startedAt.adding(60 * i);
    EXPECT_FALSE(ResumeDecision::callAppOf(marker, pieces));
    pieces[0].isCall = true;
    pieces[0].activeApp = "Webex";
    pieces[2].activeApp = "Text Editor";  // not a call's
    EXPECT_EQ(ResumeDecision::callAppOf(marker, pieces), "Webex");
    pieces[1].isCall = true;
    pieces[1].activeApp = "Zoom";
    std::swap(pieces[0], pieces[1]);
    EXPECT_EQ(ResumeDecision::callAppOf(marker, pieces), "Zoom");
    marker.callApp = "Google Meet (Chrome)";
    EXPECT_EQ(ResumeDecision::callAppOf(marker, pieces), "Google Meet (Chrome)");
}

}  // namespace
