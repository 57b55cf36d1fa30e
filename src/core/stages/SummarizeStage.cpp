/*
 * Turns a transcript note into a summarised one and writes it back to the same path. `run` reads
 * the note, splits off the front matter, sends the transcript without its stamps through
 * `summarize`, and takes title, TL;DR and speaker names from the reply. Texts over the request
 * limit pass through `chunk` and `splitKeepingSentences` first, and the notes on the parts feed
 * one last request. The context is assigned after the note has been written, so an exception on
 * the way leaves both as they were. The helpers share no mutable state and pass text by value or
 * view.
 */
#include "core/stages/SummarizeStage.h"

#include <cerrno>
#include <stdexcept>

#include "core/audio/SpeakerTurns.h"
#include "core/providers/OllamaClient.h"
#include "core/providers/SummaryRequest.h"
#include "core/stages/FrontMatterQuote.h"
#include "core/stages/FrontMatterReader.h"
#include "core/stages/SpeakerNames.h"
#include "core/stages/detail/NoteText.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::FileError;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;
using platform::foundation::Regex;
using platform::foundation::Text;

namespace {

// Together with the "\n---\n" that `run` puts after the front matter, this forms the block
// `splitFrontmatter` takes apart again.
constexpr std::string_view summarizeStageOpening = "---\n";
constexpr std::string_view transcriptHeading = "## Transcript";

// Decided by the first scalar alone, so a character made of several scalars counts as white space
// when it begins with one. An empty string does not count.
bool isWhitespaceCharacter(const std::string& character) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && Text::isWhitespace(scalars.front());
}

// The words of a text split at space characters, empty pieces dropped, with their lengths.
struct Word {
    // Kept beside the text so that `chunk` can add up lengths without counting characters again.
    std::string text;
    size_t length = 0;
};

// Splits at the plain space only: a tab or line feed stays inside its word. "a  bb" gives "a" with
// length 1 and "bb" with length 2.
std::vector<Word> wordsAtSpaces(std::string_view text) {
    std::vector<Word> words;
    Word current;
    for (auto& character : Text::characters(text)) {
        if (character == " ") {
            if (current.length > 0) words.push_back(std::move(current));
            // Moving a Word copies its length, so without this reset the next word would start
            // with the old count.
            current = {};
            continue;
        }
        current.text += character;
        ++current.length;
    }
    if (current.length > 0) words.push_back(std::move(current));
    return words;
}

// Each front-matter value in double quotes that reads as `label` becomes the quoted name.
std::string renameQuotedLabel(std::string_view frontmatter, const std::string& label, const std::string& name) {
    // The label is brought into its stored form first, because that is what the quoted values are
    // compared with.
    const std::string stored = FrontMatterQuote::stored(label);
    const std::string replacement = FrontMatterQuote::quoted(name);
    std::vector<std::string> lines = detail::splitLines(frontmatter);
    for (std::string& line : lines) {
        std::string rewritten;
        // End of the part of `line` already carried over. The offsets refer to the unchanged line,
        // so the result grows in a separate string; replacing in place would shift later offsets
        // whenever name and label differ in length.
        size_t copied = 0;
        for (const auto& quoted : FrontMatterQuote::quotedStrings(line)) {
            if (quoted.value != stored) continue;
            rewritten.append(line, copied, quoted.begin - copied);
            rewritten += replacement;
            copied = quoted.end;
        }
        rewritten.append(line, copied);
        line = std::move(rewritten);
    }
    return detail::joinLines(lines);
}

// Invalid UTF-8 is refused with EILSEQ before the model is asked or anything is written, so such a
// note keeps its bytes.
std::string summarizeStageReadUtf8(const std::filesystem::path& path) {
    std::string text = FileIO::read(path);
    if (!Text::isValidUtf8(text)) throw FileError("read the note as UTF-8 text", path, EILSEQ);
    return text;
}

}  // namespace

// A null model is accepted here and reported by `run`, as a logic_error, once there is a
// transcript to summarise.
SummarizeStage::SummarizeStage(std::shared_ptr<const ChatModel> model) : model_(std::move(model)) {}

SummarizeStage::SummarizeStage(const AppConfig& config) : model_(std::make_shared<OllamaClient>(config.ollama)) {}

const std::string& SummarizeStage::summaryPrompt() { return SummaryRequest::summaryPrompt(); }

const std::string& SummarizeStage::condensePrompt() { return SummaryRequest::condensePrompt(); }

void SummarizeStage::run(PipelineContext& context, std::stop_token stop) {
    if (!context.transcriptURL) return;
    if (!model_) throw std::logic_error("the summarize stage has no chat model");
    const std::filesystem::path notePath = context.transcriptURL->path();
    const std::string text = summarizeStageReadUtf8(notePath);

    // The body keeps heading and stamps for the rewritten note; `transcript` is a separate copy
    // for the model. Without the heading the whole body is the transcript.
    const Frontmatter split = splitFrontmatter(text);
    std::string transcript = split.body;
    if (const size_t at = split.body.find(transcriptHeading); at != std::string::npos)
        transcript = Text::trimmed(std::string_view(split.body).substr(at + transcriptHeading.size()));

    const std::string stampFree = SpeakerTurns::stripStamps(transcript);
    // The marker is removed for this count only; the model gets `stampFree`. A transcript holding
    // just the marker counts 0 and ends here, "Good bye" with 8 characters does too, and "thank
    // you" with 9 goes on.
    const std::string speech = Text::trimmed(detail::replacingAll(stampFree, noSpeechMarker, ""));
    if (Text::characterCount(speech) < minimumSpeechCharacters) return;

    const std::string reply = summarize(stampFree, *model_, stop);
    const TitleSplit titled = extractTitle(reply);
    // Searched in the reply without its title line, the same text that becomes the summary
    // section.
    const std::optional<std::string> tldr = extractTLDR(titled.body);

    // Changes go into a copy, which replaces the context's map after the write has succeeded.
    std::map<std::string, std::string> userInfo = context.userInfo;
    // A fallback summary still gives the note its title in the front matter; only the entry for
    // later stages is held back.
    if (titled.title && reply.find(extractiveMarker) == std::string::npos) userInfo["summaryTitle"] = *titled.title;

    std::string frontmatter = split.frontmatter;
    // `upsert` inserts a value as given, so the quoting has to happen here. Without a new title or
    // TL;DR the existing lines stay.
    if (titled.title) frontmatter = upsert(frontmatter, "title", FrontMatterQuote::quoted(*titled.title));
    if (tldr) frontmatter = upsert(frontmatter, "description", FrontMatterQuote::quoted(*tldr));

    // Names proposed by the summary count only with evidence in the turns.
    const SpeakerNames::Mapping proposed = SpeakerNames::mapping(titled.body);
    // Parsed from the text without stamps, once for all labels.
    const std::vector<SpeakerNames::Turn> turns = SpeakerNames::parseTurns(stampFree);
    SpeakerNames::Mapping accepted;
    for (const auto& [label, name] : proposed)
        if (SpeakerNames::hasAddressEvidence(label, name, turns)) accepted.emplace(label, name);

    // Names go into the transcript body and the front matter; the summary section is written with
    // the labels it came with.
    std::string body = split.body;
    if (!accepted.empty()) {
        body = SpeakerNames::apply(accepted, body);
        for (const auto& [label, name] : accepted) frontmatter = renameQuotedLabel(frontmatter, label, name);
        try {
            userInfo["speakerNames"] = JsonText::write(Json(accepted));
        } catch (...) {
            // The names are still in the note; only the side entry is missing.
        }
    }

    const std::string note =
        std::string(summarizeStageOpening) + frontmatter + "\n---\n\n## Summary\n\n" + titled.body + "\n\n" + body;
    // Must come before the assignment to the context: if the write throws, later stages do not see
    // a title or names that the note lacks.
    FileIO::writeAtomically(notePath, note);
    context.userInfo = std::move(userInfo);
}

SummarizeStage::Frontmatter SummarizeStage::splitFrontmatter(std::string_view text) {
    if (const auto parts = FrontMatterReader::split(text))
        return {std::string(parts->block), detail::trimmedNewlines(parts->body)};
    return {"", std::string(text)};
}

// The prefix must stand at the very start of a line, so "title" matches neither "subtitle:" nor an
// indented "title:". Only the first match changes; later lines with the same key stay.
std::string SummarizeStage::upsert(std::string_view frontmatter, std::string_view key, std::string_view value) {
    std::vector<std::string> lines = detail::splitLines(frontmatter);
    const std::string prefix = std::string(key) + ":";
    const std::string replacement = std::string(key) + ": " + std::string(value);
    bool replaced = false;
    for (std::string& line : lines) {
        if (line.starts_with(prefix)) {
            line = replacement;
            replaced = true;
            break;
        }
    }
    if (!replaced) lines.push_back(replacement);
    return detail::joinLines(lines);
}

// A piece ends before the first character that is not white space after a closing mark, so it
// carries its trailing spaces and line breaks, and the pieces joined give back the text.
// "Yes.\n\nNo!" gives "Yes.\n\n" and "No!".
std::vector<std::string> SummarizeStage::splitKeepingSentences(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    bool endOfSentence = false;
    for (const std::string& character : Text::characters(text)) {
        const bool whitespace = isWhitespaceCharacter(character);
        if (endOfSentence && !whitespace) {
            pieces.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is emptied before it is used
            // again.
            current.clear();
        }
        current += character;
        const bool closes = character == "." || character == "!" || character == "?" || character == "\n";
        // White space after a closing mark keeps the sentence ended; any other character starts a
        // new one.
        endOfSentence = closes || (endOfSentence && whitespace);
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

std::vector<std::string> SummarizeStage::chunk(std::string_view text, std::ptrdiff_t budget) {
    // The text comes back untrimmed here, unlike the chunks below. The test for a positive budget
    // must come first, as a negative one would turn into a huge size_t.
    if (budget <= 0 || Text::characterCount(text) <= static_cast<size_t>(budget)) return {std::string(text)};
    const size_t limit = static_cast<size_t>(budget);

    std::vector<std::string> chunks;
    std::string current;
    size_t currentLength = 0;
    // Lengths are counted before trimming, so a finished chunk may be shorter than `currentLength`
    // said. The count has to be reset together with the text.
    const auto close = [&] {
        chunks.push_back(Text::trimmed(current));
        current.clear();
        currentLength = 0;
    };

    for (const std::string& sentence : splitKeepingSentences(text)) {
        const size_t length = Text::characterCount(sentence);
        // With a limit of 10, pieces of 6 and 4 characters share a chunk, while 6 and 5 make 11
        // and close it first.
        if (currentLength > 0 && currentLength + length > limit) close();
        // The check above has closed any open chunk by now, since a sentence over the limit fits
        // behind nothing. Its words therefore begin a new chunk.
        if (length > limit) {
            // An overlong sentence is cut between words; a word is never cut.
            for (Word& word : wordsAtSpaces(sentence)) {
                // The extra 1 is the space between the words: with a limit of 10, words of 4 and 5
                // fit exactly, 4 and 6 do not. A word longer than the limit passes when the chunk
                // is empty and so stays whole.
                if (currentLength > 0 && currentLength + word.length + 1 > limit) {
                    close();
                    current = std::move(word.text);
                    currentLength = word.length;
                    continue;
                }
                if (currentLength > 0) {
                    current += ' ';
                    ++currentLength;
                }
                current += word.text;
                currentLength += word.length;
            }
            continue;
        }
        current += sentence;
        currentLength += length;
    }
    // White space left at the end makes no chunk of its own.
    std::string last = Text::trimmed(current);
    if (!last.empty()) chunks.push_back(std::move(last));
    return chunks;
}

std::string SummarizeStage::summarize(std::string_view transcript, const ChatModel& model, std::stop_token stop) {
    // What comes back is the model's account of the meeting: any of the framing it echoes is
    // taken out, so it never reaches the notes of the parts, a note's title or its summary.
    if (Text::characterCount(transcript) <= singleRequestCharacters)
        return SummaryRequest::withoutFraming(
            model.chat(summaryPrompt(), SummaryRequest::whole(transcript), false, summaryMaxTokens, stop));

    // Map: each part condensed on its own, in order; reduce: one summary of the notes.
    const std::vector<std::string> chunks = chunk(transcript, static_cast<std::ptrdiff_t>(singleRequestCharacters));
    // Holds notes in transcript order. A part whose reply is blank adds nothing, though the part
    // numbers sent to the model still count it.
    std::vector<std::string> notes;
    for (size_t i = 0; i < chunks.size(); ++i) {
        // Parts are numbered from 1. The loop does not test `stop` itself but hands it to each
        // request; an exception from one ends the whole summary.
        const std::string reply = model.chat(condensePrompt(), SummaryRequest::part(i + 1, chunks.size(), chunks[i]),
                                             false, chunkMaxTokens, stop);
        if (std::string note = Text::trimmed(SummaryRequest::withoutFraming(reply)); !note.empty())
            notes.push_back(std::move(note));
    }
    std::string joined = detail::joinLines(notes);
    // The cap cuts at the end, so the notes on the last parts are the ones lost.
    if (Text::characterCount(joined) > singleRequestCharacters) joined = Text::prefix(joined, singleRequestCharacters);

    return SummaryRequest::withoutFraming(
        model.chat(summaryPrompt(), SummaryRequest::condensedNotes(joined), false, summaryMaxTokens, stop));
}

// Removes the marks wherever they stand, not just at the ends: "**TITLE**" becomes "TITLE".
std::string SummarizeStage::undecorate(std::string_view text) {
    static const Regex decoration("[*_`#>]");
    return Text::trimmedHorizontalWhitespace(decoration.replaceAll(text, ""));
}

SummarizeStage::TitleSplit SummarizeStage::extractTitle(std::string_view reply) {
    const std::string trimmed = Text::trimmed(reply);
    std::vector<std::string> lines = detail::splitLines(trimmed);
    // Used for every way of finding no title: the whole reply, trimmed, is then the body.
    const auto noTitle = TitleSplit{std::nullopt, trimmed};

    size_t index = 0;
    while (index < lines.size() && Text::trimmedHorizontalWhitespace(lines[index]).empty()) ++index;
    // Reached with an empty reply, which splits into one empty line.
    if (index == lines.size()) return noTitle;

    const std::string& line = lines[index];
    // The first colon separates key and title, so "TITLE: Plan: phase two" keeps "Plan: phase
    // two".
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return noTitle;
    if (Text::caseFolded(undecorate(std::string_view(line).substr(0, colon))) != "title") return noTitle;

    // Bold marks may close after the colon: "**TITLE:** Budget" leaves "** Budget", which becomes
    // "Budget". Marks inside the title stay.
    static const Regex ends("^[*_`\\s]+|[*_`\\s]+$");
    std::string title = ends.replaceAll(std::string_view(line).substr(colon + 1), "");
    if (title.empty()) return noTitle;

    // `line` refers into `lines` and is invalid after this, so the title must already be a string
    // of its own.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    return {std::move(title), Text::trimmed(detail::joinLines(lines))};
}

std::optional<std::string> SummarizeStage::extractTLDR(std::string_view text) {
    // The key may stand anywhere in the line, so decoration before it does no harm: "**TL;DR:** We
    // ship." leaves "** We ship." and then "We ship."
    static const Regex key(Regex::escapedPattern("TL;DR:"), Regex::caseInsensitive);
    for (const std::string& raw : detail::splitLines(text)) {
        const std::string line = Text::trimmedHorizontalWhitespace(raw);
        const auto match = key.firstMatch(line);
        if (!match) continue;
        const std::string sentence =
            Text::trimmedHorizontalWhitespace(detail::replacingAll(line.substr(match->whole.end), "*", ""));
        // The first line with the key decides: if nothing follows it there, later lines are not
        // searched.
        if (sentence.empty()) return std::nullopt;
        return sentence;
    }
    return std::nullopt;
}

}  // namespace mirelo
