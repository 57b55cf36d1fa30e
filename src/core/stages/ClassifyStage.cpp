/*
 * Chooses the folder a note is filed in and stamps what chose it. run settles a forced destination
 * or the routing mode; automatic then matches the folded title, window titles and note text
 * against the keywords of the destinations, and either returns a clear winner or hands a narrowed
 * list to askModel. The string passed by reference as by travels through both, so whichever step
 * settles the choice names itself and run stores that name beside the decision. Failures to read
 * the note, run the script or get a model answer are caught where they occur and become empty text
 * or the fallback folder.
 */
#include "core/stages/ClassifyStage.h"

#include <algorithm>
#include <set>

#include "core/providers/CascadingChatModel.h"
#include "core/providers/OllamaClient.h"
#include "core/providers/TemplateEngine.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonDate.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::DateEncoding;
using platform::foundation::FileIO;
using platform::foundation::JsonText;
using platform::foundation::Text;

namespace {

// Lower-cased and composed, so that keywords and the note compare on canonical text.
std::string classifyStageFolded(std::string_view text) { return Text::nfc(Text::lowercased(text)); }

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(pieces[i]);
    }
    return out;
}

// A keyword settles nothing when it is a short word: it must be a phrase or at least four
// characters long.
bool isUsable(const std::string& keyword) {
    // Characters are counted, not bytes, so accented words are not favoured: "sync" passes, "crm"
    // does not, and "q3 plan" passes through its space.
    return keyword.find(' ') != std::string::npos || Text::characterCount(keyword) >= 4;
}

struct Scored {
    // Points into destinations_, which the const methods using it leave unchanged, so it stays
    // valid for the whole decision.
    const RoutingConfig::Destination* destination = nullptr;
    std::set<std::string> hits;  // composed texts: byte order is the order of their scalars
    // A keyword stood in a window title, which outranks any number of hits elsewhere.
    bool windowHit = false;
    bool phraseHit = false;
};

// Unreadable and non-UTF-8 notes both give empty text, so automatic mode can still decide from the
// titles alone.
std::string readNote(const std::filesystem::path& path) {
    try {
        std::string text = FileIO::read(path);
        return Text::isValidUtf8(text) ? text : std::string();
    } catch (...) {
        return {};
    }
}

}  // namespace

ClassifyStage::ClassifyStage(std::shared_ptr<const ChatModel> model, std::filesystem::path knowledgeRoot,
                             RoutingConfig routing, std::vector<Destination> destinations,
                             std::shared_ptr<CommandRunner> runner)
    : model_(std::move(model)),
      knowledgeRoot_(std::move(knowledgeRoot)),
      routing_(std::move(routing)),
      destinations_(std::move(destinations)),
      runner_(std::move(runner)) {}

ClassifyStage::ClassifyStage(const AppConfig& config)
    : ClassifyStage(std::make_shared<OllamaClient>(config.ollama), config.destinations.resolvedRoot(),
                    RoutingConfig::defaultConfig(), {}, nullptr) {}

RoutingDecision ClassifyStage::decided(std::string destination, double confidence, std::string note) const {
    return RoutingDecision{std::move(destination), std::nullopt, confidence, std::move(note)};
}

void ClassifyStage::run(PipelineContext& context, std::stop_token stop) {
    const auto& noteURL = context.transcriptURL ? context.transcriptURL : context.summaryURL;
    if (!noteURL) return;
    const std::string content = readNote(noteURL->path());

    // A stamp from an earlier decision must go before any branch below, because a model without a
    // name writes no new one and the old one would then describe the wrong choice.
    context.userInfo.erase(sortedByKey);
    if (context.forcedDestination && !context.forcedDestination->empty()) {
        context.routing = decided(*context.forcedDestination, 1.0, "session destination");
        context.userInfo[sortedByKey] = "session";
        return;
    }

    RoutingDecision decision;
    std::string by;
    switch (routing_.mode) {
        case RoutingConfig::Mode::off:
            decision = decided(routing_.fallback, 1.0, "sorting off \u2014 fixed folder");
            by = "fixed folder";
            break;
        case RoutingConfig::Mode::script:
            if (auto answer = runScript(context)) {
                decision = std::move(*answer);
                by = "script";
            } else {
                decision = decided(routing_.fallback, 0.0, "sort script gave no destination");
                by = "fixed folder";
            }
            break;
        case RoutingConfig::Mode::automatic: {
            // An untitled recording is matched by its note's file name instead.
            const std::string title = context.recording.title ? *context.recording.title : noteURL->lastPathComponent();
            decision = automatic(title, context.recording.windowTitles, content, std::move(stop), by);
            break;
        }
    }
    context.routing = std::move(decision);
    // An empty name means the answering model gave none, so the entry stays absent.
    if (!by.empty()) context.userInfo[sortedByKey] = by;
}

// Runs the routing script with the context as JSON on its input and reads a folder from its
// output. Every way of getting no usable folder returns nothing, which run turns into the fallback
// folder at confidence 0.
std::optional<RoutingDecision> ClassifyStage::runScript(const PipelineContext& context) const {
    if (!runner_ || !routing_.script) return std::nullopt;
    const ExternalCommand& script = *routing_.script;

    TemplateEngine::Variables variables = TemplateEngine::variables(context);
    // Set after the general variables so that these values win. The path is empty when the note
    // came from the summary.
    variables["transcriptURL"] = context.transcriptURL ? context.transcriptURL->path().string() : "";
    variables["knowledgeRoot"] = knowledgeRoot_.string();
    variables["title"] = context.recording.title.value_or("");

    // Values become data: quoted as single words inside a shell's script, and available as
    // MIRELO_* variables for scripts that need them inside a larger word.
    ExternalCommand command = script;
    command.arguments = TemplateEngine::resolveArguments(script.executable, script.arguments, variables);
    // try_emplace keeps a value the script's own configuration already sets under the same name.
    for (const auto& [name, value] : variables)
        command.environment.try_emplace(TemplateEngine::environmentName(name), value);

    std::optional<std::string> input;
    try {
        input = JsonText::write(context.toJson(DateEncoding::referenceSeconds), {.pretty = false, .escapeSlashes = true});
    } catch (...) {
        // The script still runs when the context cannot be serialised, just without input.
        input.reset();
    }

    CommandResult result;
    try {
        result = runner_->run(command, input);
    } catch (...) {
        return std::nullopt;
    }
    if (result.exitCode != 0) return std::nullopt;

    const std::string output = Text::trimmed(result.stdoutString());
    // The word "handled", in any letter case, names no folder and counts as no answer.
    if (output.empty() || Text::caseFolded(output) == "handled") return std::nullopt;

    std::string candidate = output;
    // The output may be a bare path or a JSON decision, from which the destination alone is taken.
    // Text that fails to parse is kept as a bare path.
    if (output.starts_with("{")) {
        try {
            candidate = RoutingDecision::fromJson(JsonText::parse(output)).destination;
        } catch (...) {
            candidate = output;
        }
    }
    // Checked after the JSON is unpacked, so both forms of answer meet the same rule.
    if (!isSafeRelativePath(candidate)) return std::nullopt;
    // "Work" and "Work/" both become "Work/".
    if (!candidate.ends_with("/")) candidate += "/";
    return decided(std::move(candidate), 1.0, "sorted by script");
}

bool ClassifyStage::isSafeRelativePath(std::string_view path) {
    // The two dots are refused anywhere, not just as a whole path component, so "a..b" fails as
    // well.
    return !path.empty() && !path.starts_with("/") && path.find("..") == std::string_view::npos;
}

RoutingDecision ClassifyStage::automatic(std::string_view title, const std::vector<std::string>& windowTitles,
                                         std::string_view content, std::stop_token stop, std::string& by) const {
    const std::string windowText = classifyStageFolded(joined(windowTitles, " "));
    // The line feeds keep a phrase from matching across the end of the title and the start of the
    // window titles or note.
    const std::string haystack = classifyStageFolded(std::string(title) + "\n" + windowText + "\n" + std::string(content));

    std::vector<const Destination*> candidates;
    for (const Destination& destination : destinations_)
        if (!destination.path.empty()) candidates.push_back(&destination);

    std::vector<Scored> scored;
    for (const Destination* destination : candidates) {
        Scored score;
        score.destination = destination;
        for (const std::string& keyword : destination->keywords) {
            const std::string word = classifyStageFolded(keyword);
            if (!isUsable(word)) continue;
            // This is a substring search: "plan" also matches inside "planning".
            if (haystack.find(word) != std::string::npos) {
                // Being a set, hits counts keywords that fold to the same text once.
                score.hits.insert(word);
                if (word.find(' ') != std::string::npos) score.phraseHit = true;
            }
            if (!windowText.empty() && windowText.find(word) != std::string::npos) score.windowHit = true;
        }
        if (!score.hits.empty()) scored.push_back(std::move(score));
    }

    std::vector<Scored> rules;
    for (const Scored& score : scored) {
        // One plain word out of several keywords is too weak to decide. With "budget" and
        // "roadmap" configured and just "budget" in the note, the destination is no rule and is
        // merely offered to the model. The single-keyword case counts the configured list, since
        // such a destination could never reach two hits.
        if (score.windowHit || score.phraseHit || score.destination->keywords.size() == 1 || score.hits.size() >= 2)
            rules.push_back(score);
    }
    // The stable sort leaves equal rules in configured order, which decides between two window
    // hits with the same count.
    std::stable_sort(rules.begin(), rules.end(), [](const Scored& a, const Scored& b) {
        if (a.windowHit != b.windowHit) return a.windowHit;
        return a.hits.size() > b.hits.size();
    });

    const auto win = [this, &by](const Scored& winner) {
        by = "keywords";
        const bool byTitle = winner.windowHit;
        const double base = byTitle ? meetingTitleBase : railsBase;
        // Two hits in the note give 0.7 + 0.2 = 0.9; two hits with a window match give 0.85 + 0.2
        // = 1.05, cut to 0.98.
        const double confidence = std::min(base + 0.1 * static_cast<double>(winner.hits.size()), ruleConfidenceCap);
        const std::string reason = byTitle ? "meeting title" : "rails";
        // Dereferencing the first hit is valid because destinations without hits never enter
        // scored.
        return decided(winner.destination->path, confidence, reason + ": matched " + *winner.hits.begin());
    };

    std::vector<const Destination*> offered;
    if (rules.size() == 1) return win(rules.front());
    if (rules.size() >= 2) {
        // Window hits sort first, so if this one has none, no rule has.
        if (rules[0].windowHit) return win(rules[0]);
        // A lead in hits decides, 3 against 2 for instance. On a tie the model chooses among all
        // the rules, including those with fewer hits.
        if (rules[1].hits.size() != rules[0].hits.size()) return win(rules[0]);
        for (const Scored& rule : rules) offered.push_back(rule.destination);
    } else if (!scored.empty()) {
        // Weak hits decide nothing but still shorten the list the model sees.
        for (const Scored& score : scored) offered.push_back(score.destination);
    } else {
        offered = candidates;
    }

    // The fallback folder taken without any model's answer is a fixed folder: no model is
    // named for a choice no model made.
    if (offered.empty()) {
        by = "fixed folder";
        return decided(routing_.fallback, 0.0, "no destinations configured");
    }
    return askModel(offered, content, std::move(stop), by);
}

// Asks the model to pick one of the offered folders and accepts the reply if it names one exactly
// and is confident enough. Otherwise the fallback folder is returned with a note giving the
// reason.
RoutingDecision ClassifyStage::askModel(const std::vector<const Destination*>& offered, std::string_view content,
                                        std::stop_token stop, std::string& by) const {
    std::vector<std::string> lines;
    for (const Destination* destination : offered)
        lines.push_back("  - " + destination->path + " \u2014 " + joined(destination->keywords, ", "));
    const std::string user = "ALLOWED destinations (path \u2014 keywords):\n" + joined(lines, "\n") +
                             "\n\nTRANSCRIPT:\n" + Text::prefix(content, modelContentCharacters) +
                             "\n\nReturn the JSON decision now.";

    RoutingDecision answer;
    try {
        // Thrown so that a missing model takes the same path as a failed request or an unparsable
        // reply.
        if (!model_) throw std::logic_error("no chat model");
        const auto reply = model_->answer(std::string(systemPrompt), user, true, ChatModel::defaultMaxTokens, stop);
        answer = RoutingDecision::fromJson(JsonText::parse(reply.reply));
        // A cascade none of whose models answered gives its stand-in reply, from nobody.
        const bool nobodyAnswered = reply.answeredBy.empty() && reply.reply == CascadingChatModel::fallbackJSON;
        by = nobodyAnswered ? "fixed folder" : reply.answeredBy;
    } catch (...) {
        by = "fixed folder";
        return decided(routing_.fallback, 0.0,
                       "model unavailable (" + platform::foundation::localizedDescription(std::current_exception()) + ")");
    }

    // An answer set aside leaves the choice to the fallback folder, which the stamp names.
    const auto fixed = [&](double confidence, const char* reason) {
        by = "fixed folder";
        return decided(routing_.fallback, confidence, reason);
    };
    // An empty destination, the prompt's way of saying none fits, never matches, because automatic
    // left out destinations with an empty path.
    const bool wasOffered = std::any_of(offered.begin(), offered.end(),
                                        [&](const Destination* d) { return d->path == answer.destination; });
    if (!wasOffered) return fixed(answer.confidence.value_or(0.0), "no clear match");

    const double threshold = routing_.confidenceThreshold;
    // A missing confidence cannot meet a positive threshold; it passes when the threshold is zero
    // or less.
    if (!answer.confidence) {
        if (threshold <= 0) return answer;
        return fixed(0.0, "below confidence threshold");
    }
    // The threshold itself is enough: at a threshold of 0.6, an answer of 0.6 is taken and 0.59
    // falls back.
    if (*answer.confidence >= threshold) return answer;
    return fixed(*answer.confidence, "below confidence threshold");
}

}  // namespace mirelo
