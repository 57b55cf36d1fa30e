/*
 * Scripts fake chat models with fixed replies, errors or cancellations and checks how
 * CascadingChatModel works down its list. A blank reply or an exception moves on to the next
 * model, and the first reply with visible text ends the search. If none is found, the most recent
 * error is thrown, or a fallback is returned when there was no error. Each fake records its calls,
 * which shows which models were asked and with what. Cancelling the run is tested apart from a
 * model that throws a cancellation of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "core/providers/CascadingChatModel.h"
#include "platform/foundation/CancellationError.h"

using namespace mirelo;
using platform::foundation::CancellationError;

namespace {

// The arguments of one request. The stop token is left out, so the tests judge it only by its
// effect.
struct Call {
    std::string system, user;
    bool jsonFormat = false;
    int maxTokens = 0;
};

// A model that answers a fixed text or throws a named error, and remembers how it was asked.
class ScriptedModel : public ChatModel {
public:
    // Each factory sets just one behaviour. The error is optional, so its presence, not its text,
    // makes the model throw.
    static std::shared_ptr<ScriptedModel> answering(std::string text) {
        auto model = std::make_shared<ScriptedModel>();
        model->reply_ = std::move(text);
        return model;
    }
    static std::shared_ptr<ScriptedModel> failing(std::string error) {
        auto model = std::make_shared<ScriptedModel>();
        model->error_ = std::move(error);
        return model;
    }
    static std::shared_ptr<ScriptedModel> cancelled() {
        auto model = std::make_shared<ScriptedModel>();
        model->cancels_ = true;
        return model;
    }

    using ChatModel::chat;
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token) const override {
        {
            std::lock_guard lock(mutex_);
            // Recorded before anything can throw, so failed and cancelled calls are counted too.
            calls_.push_back({system, user, jsonFormat, maxTokens});
        }
        // Runs after the lock is released, so a hook may call calls() without blocking on the same
        // mutex.
        if (onCall) onCall();
        if (cancels_) throw CancellationError();
        if (error_) throw std::runtime_error(*error_);
        return reply_;
    }

    // Returns a copy made under the lock, so the caller can read it while further calls come in.
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    std::function<void()> onCall;  // runs inside chat(), before the answer

private:
    std::string reply_;
    std::optional<std::string> error_;
    bool cancels_ = false;
    // Mutable because chat() is const but still has to lock and record.
    mutable std::mutex mutex_;
    mutable std::vector<Call> calls_;
};

using Models = std::vector<std::shared_ptr<ScriptedModel>>;

// The cascade shares the fakes through their pointers, so a test can still read the calls after a
// temporary cascade is gone.
CascadingChatModel cascadeOf(const Models& models) {
    return CascadingChatModel(CascadingChatModel::Models(models.begin(), models.end()));
}

// "reply:<text>" or "error:<text>" for what the cascade gave back.
std::string outcome(const CascadingChatModel& cascade, bool jsonFormat, std::stop_token stop = {}) {
    // Cancellation has its own handler, placed first, so it gives "cancelled" and isn't mixed up
    // with ordinary errors.
    try {
        return "reply:" + cascade.chat("sys", "user", jsonFormat, 256, stop);
    } catch (const CancellationError&) {
        return "cancelled";
    } catch (const std::exception& error) {
        return std::string("error:") + error.what();
    }
}

TEST(CascadingChatModel, Table) {
    struct Case {
        const char* name;
        Models models;
        bool jsonFormat;
        std::string expected;
        std::vector<size_t> asked;  // how many calls each model got
    };
    // The replies show that blanks are only tested for, not trimmed: "  word\n\t" comes back
    // whole. Unicode spaces such as U+2003 count as blank too. A blank reply doesn't erase an
    // earlier error, so A followed by a blank still ends in A, while A followed by B ends in B.
    // The fallback is an empty string, or for a JSON request an object with an empty destination
    // and confidence 0.
    const std::vector<Case> cases = {
        {"empty list, plain request", {}, false, "reply:", {}},
        {"empty list, JSON request", {}, true, R"(reply:{"destination":"","confidence":0})", {}},
        {"first answers, second is never asked",
         {ScriptedModel::answering("first"), ScriptedModel::answering("second")}, false, "reply:first", {1, 0}},
        {"first throws, second answers with its blanks",
         {ScriptedModel::failing("A"), ScriptedModel::answering("  word\n\t")}, false, "reply:  word\n\t", {1, 1}},
        {"first blank, second throws",
         {ScriptedModel::answering(" \n\t\r\n"), ScriptedModel::failing("B")}, false, "error:B", {1, 1}},
        {"first throws A, second blank", {ScriptedModel::failing("A"), ScriptedModel::answering("   ")}, false,
         "error:A", {1, 1}},
        {"the most recent error wins", {ScriptedModel::failing("A"), ScriptedModel::failing("B")}, true, "error:B",
         {1, 1}},
        {"every model blank, JSON request",
         {ScriptedModel::answering(""), ScriptedModel::answering("\u2003\u00a0")}, true,
         R"(reply:{"destination":"","confidence":0})", {1, 1}},
        {"a model's own cancellation falls through",
         {ScriptedModel::cancelled(), ScriptedModel::answering("after")}, false, "reply:after", {1, 1}},
        {"a model's own cancellation is the last error",
         {ScriptedModel::answering(""), ScriptedModel::cancelled()}, false, "cancelled", {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(cascadeOf(c.models), c.jsonFormat), c.expected) << c.name;
        // Stops here if a row is inconsistent, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(c.models.size(), c.asked.size()) << c.name;
        for (size_t i = 0; i < c.models.size(); ++i) EXPECT_EQ(c.models[i]->calls().size(), c.asked[i]) << c.name;
    }
}

TEST(CascadingChatModel, PassesTheFourArgumentsUnchanged) {
    // The blank first reply makes the cascade go on, so both models are asked and can be compared.
    const Models models = {ScriptedModel::answering(""), ScriptedModel::answering("ok")};
    EXPECT_EQ(cascadeOf(models).chat("the system", "the user", true, 77, {}), "ok");
    for (const auto& model : models) {
        // Must be an ASSERT: calling front() on an empty list is undefined.
        ASSERT_EQ(model->calls().size(), 1u);
        const Call call = model->calls().front();
        EXPECT_EQ(call.system, "the system");
        EXPECT_EQ(call.user, "the user");
        EXPECT_TRUE(call.jsonFormat);
        EXPECT_EQ(call.maxTokens, 77);
    }
}

TEST(CascadingChatModel, TheCallWithoutALimitAsksEveryModelFor1024Tokens) {
    // An error and a blank reply come before the good one, so the default limit is checked after
    // both ways of moving on.
    const Models models = {ScriptedModel::failing("A"), ScriptedModel::answering(""), ScriptedModel::answering("ok")};
    EXPECT_EQ(cascadeOf(models).chat("s", "u", false), "ok");
    for (const auto& model : models) EXPECT_EQ(model->calls().at(0).maxTokens, 1024);
}

TEST(CascadingChatModel, TheRunsCancellationStopsTheCascade) {
    // The run is cancelled while the first model works; that model then fails or answers blank.
    for (const bool firstFails : {true, false}) {
        std::stop_source run;
        const Models models = {firstFails ? ScriptedModel::failing("A") : ScriptedModel::answering(" "),
                               ScriptedModel::answering("never")};
        // The request arrives during the first call. The cascade has to notice it before asking
        // the second model, and must report the cancellation instead of error A or the JSON
        // fallback.
        models[0]->onCall = [&run] { run.request_stop(); };
        EXPECT_EQ(outcome(cascadeOf(models), true, run.get_token()), "cancelled") << firstFails;
        EXPECT_EQ(models[1]->calls().size(), 0u) << firstFails;
    }
}

TEST(CascadingChatModel, AnAnswerGivenDespiteTheCancellationStillCounts) {
    std::stop_source run;
    const Models models = {ScriptedModel::answering("done anyway"), ScriptedModel::answering("never")};
    // Same timing as in the test before, but this reply has text. It is returned without another
    // look at the token, so finished work isn't lost.
    models[0]->onCall = [&run] { run.request_stop(); };
    EXPECT_EQ(outcome(cascadeOf(models), false, run.get_token()), "reply:done anyway");
}

TEST(CascadingChatModel, ARunCancelledBeforehandAsksNoModel) {
    std::stop_source run;
    // Stopped before the first call, so the token has to be checked ahead of the first model too,
    // not just between models.
    run.request_stop();
    const Models models = {ScriptedModel::answering("never")};
    EXPECT_EQ(outcome(cascadeOf(models), false, run.get_token()), "cancelled");
    EXPECT_EQ(models[0]->calls().size(), 0u);
    // With no model at all there is nothing to stop: the fallback stands.
    EXPECT_EQ(outcome(cascadeOf({}), true, run.get_token()), R"(reply:{"destination":"","confidence":0})");
}

}  // namespace
