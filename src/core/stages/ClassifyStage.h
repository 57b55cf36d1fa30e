#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/AppConfig.h"
#include "core/config/RoutingConfig.h"
#include "core/models/RoutingDecision.h"
#include "core/pipeline/PipelineContext.h"
#include "core/pipeline/PipelineStage.h"
#include "core/providers/ChatModel.h"
#include "core/providers/CommandRunner.h"

namespace mirelo {

// The built-in classify stage: decides the folder below the knowledge root into which the
// note is filed and sets the context's `routing` for the persist stage. In this order: a
// destination forced by the caller (a running session's folder); then the routing mode of the
// knowledge root: off (the fallback folder), script (the routing script prints the folder) or
// automatic (keyword rules first, the chat model for the doubtful cases, its answer trusted
// only at or above the confidence threshold). Every decision carries a confidence and a short
// note saying how it was reached.
//
// The stage never fails a run: an unreadable note reads as empty text, and a script or model
// that gives nothing usable leads to the fallback folder. Whether the folder is safe to file
// into is checked again by the persist stage, whatever decided it.
//
// Built afresh for each run; holds no state between runs. `run` blocks its worker thread for
// at most one script run or one model request.
class ClassifyStage final : public PipelineStage {
public:
    using Destination = RoutingConfig::Destination;

    static constexpr double ruleConfidenceCap = 0.98;
    static constexpr double meetingTitleBase = 0.85;
    static constexpr double railsBase = 0.7;
    static constexpr size_t modelContentCharacters = 12000;

    static constexpr std::string_view systemPrompt =
        "You file a meeting transcript into ONE folder based on its CONTENT. Reply ONLY with JSON: "
        "{\"destination\": string, \"confidence\": number, \"note\": string}. destination MUST be exactly one of "
        "the allowed paths, or \"\" if none clearly fit.";

    // `model` must not be null; without `runner` script mode gives no decision.
    ClassifyStage(std::shared_ptr<const ChatModel> model, std::filesystem::path knowledgeRoot, RoutingConfig routing,
                  std::vector<Destination> destinations, std::shared_ptr<CommandRunner> runner);
    // A local-model-server client from the settings' `ollama` group, the settings' knowledge
    // root (tilde expanded), automatic routing with the default fallback and threshold, no
    // destinations and no runner.
    explicit ClassifyStage(const AppConfig& config);

    StageID id() const override { return StageID::classify; }
    const std::filesystem::path& knowledgeRoot() const { return knowledgeRoot_; }
    const RoutingConfig& routing() const { return routing_; }
    const std::vector<Destination>& destinations() const { return destinations_; }

    // Sets `routing` from the note at `transcriptURL` (else `summaryURL`); without either the
    // context is left as it was. Never throws. What chose the folder goes to the "sortedBy"
    // entry of `userInfo`: "session", "fixed folder" (sorting off, or the fallback folder taken
    // because no destination, no script answer or no usable model answer was there: none, one
    // naming a folder not offered, one below the confidence threshold), "script", "keywords" or
    // the name of the model whose answer was taken; an answer of a model without a name leaves
    // the entry out.
    void run(PipelineContext& context, std::stop_token stop) override;

    static constexpr const char* sortedByKey = "sortedBy";

private:
    // The folder the routing script answers with, as a decision, or nothing.
    std::optional<RoutingDecision> runScript(const PipelineContext& context) const;
    // The decision for a note read as `content`: keyword rules, then the chat model. `by`
    // becomes what chose the folder ("keywords", or the name of the model that answered).
    RoutingDecision automatic(std::string_view title, const std::vector<std::string>& windowTitles,
                              std::string_view content, std::stop_token stop, std::string& by) const;
    // Not empty, not starting with "/", and holding no "..".
    static bool isSafeRelativePath(std::string_view path);

    RoutingDecision decided(std::string destination, double confidence, std::string note) const;
    RoutingDecision askModel(const std::vector<const Destination*>& offered, std::string_view content,
                             std::stop_token stop, std::string& by) const;

    std::shared_ptr<const ChatModel> model_;
    std::filesystem::path knowledgeRoot_;
    RoutingConfig routing_;
    std::vector<Destination> destinations_;
    std::shared_ptr<CommandRunner> runner_;
};

}  // namespace mirelo
