#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/AppConfig.h"
#include "core/pipeline/PipelineContext.h"
#include "core/pipeline/PipelineStage.h"
#include "core/providers/ChatModel.h"

namespace mirelo {

// The built-in summarize stage: reads the transcript note, asks the chat model for a
// structured summary and rewrites the note in place. The summary's title and TL;DR go into
// the front matter as `title` and `description`, a "## Summary" section is inserted between
// the front matter and the transcript, and numbered speakers ("Speaker 2") take the names the
// summary proposes when the turns bear them out. Leaves userInfo "summaryTitle" (not for the
// model-free fallback's summary) and "speakerNames" (a JSON object, label to name).
//
// A transcript of up to 12000 characters goes to the model in one request; a longer one is
// condensed chunk by chunk first, so no request outgrows a small model's context.
//
// The note is written once, atomically, after the model has answered: a failed run leaves it
// untouched. `run` blocks its worker thread for the model's requests, one after another, and
// hands them the stage's stop token. The static functions are pure and safe on any thread;
// `splitFrontmatter` and `upsert` are also the persist stage's front-matter primitives.
class SummarizeStage final : public PipelineStage {
public:
    // Single-request limit, chunk budget and cap of the joined condensed notes, in characters.
    static constexpr size_t singleRequestCharacters = 12000;
    // Below this many characters of speech (markers removed) nothing is summarised.
    static constexpr size_t minimumSpeechCharacters = 9;
    static constexpr int summaryMaxTokens = 1024;
    static constexpr int chunkMaxTokens = 300;

    static constexpr std::string_view noSpeechMarker = "[no speech detected]";
    // Marks a summary written by the model-free fallback; its title names no files.
    static constexpr std::string_view extractiveMarker = "generated without a language model";

    struct Frontmatter {
        std::string frontmatter;  // the lines between the delimiters, without them
        std::string body;         // everything after the closing delimiter, line breaks trimmed

        bool operator==(const Frontmatter&) const = default;
    };

    struct TitleSplit {
        std::optional<std::string> title;
        std::string body;

        bool operator==(const TitleSplit&) const = default;
    };

    // `model` must not be null.
    explicit SummarizeStage(std::shared_ptr<const ChatModel> model);
    // A local-model-server client from the settings' `ollama` group over the shared HTTP client.
    explicit SummarizeStage(const AppConfig& config);

    StageID id() const override { return StageID::summarize; }
    const std::shared_ptr<const ChatModel>& model() const { return model_; }

    // Without `transcriptURL`, or with under 9 characters of speech, returns with nothing
    // changed. Throws the note's read or write error (platform::foundation::FileError, also
    // for a note that is not UTF-8) and whatever the model throws.
    void run(PipelineContext& context, std::stop_token stop) override;

    // The block between an opening "---\n" and the next "\n---\n" from the fifth character
    // on, and the rest with its leading and trailing line breaks removed. Without such a
    // block: an empty front matter and the text unchanged.
    static Frontmatter splitFrontmatter(std::string_view text);
    // The first line starting with key + ":" becomes key + ": " + value; without one the line
    // is appended (after an empty first line when the front matter was empty).
    static std::string upsert(std::string_view frontmatter, std::string_view key, std::string_view value);

    // The text in chunks of at most `budget` characters, cut between sentences; an overlong
    // sentence is cut between words, and a single overlong word stays whole. A budget of zero
    // or less, or a text within it, gives the text as the only chunk.
    static std::vector<std::string> chunk(std::string_view text, std::ptrdiff_t budget);

    // The model's summary of the transcript: one request, or for a long transcript one
    // condense request per chunk and a final request over the condensed notes (the requests as
    // SummaryRequest writes them). Every reply, each part's notes included, is taken without
    // the framing it may echo (SummaryRequest::withoutFraming). The first model error is thrown.
    static std::string summarize(std::string_view transcript, const ChatModel& model, std::stop_token stop = {});

    // Without "*", "_", "`", "#" and ">", and trimmed of white space (not line breaks).
    static std::string undecorate(std::string_view text);
    // The title of a first non-blank line "TITLE: ...", and the reply without that line.
    static TitleSplit extractTitle(std::string_view reply);
    // The sentence after the first "TL;DR:" (any letter case), asterisks removed.
    static std::optional<std::string> extractTLDR(std::string_view text);

    // The two system prompts, exactly as sent (SummaryRequest's).
    static const std::string& summaryPrompt();
    static const std::string& condensePrompt();

private:
    static std::vector<std::string> splitKeepingSentences(std::string_view text);

    std::shared_ptr<const ChatModel> model_;
};

}  // namespace mirelo
