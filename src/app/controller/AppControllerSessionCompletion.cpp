// A completed session's end command, filled with the session's variables and run once.
#include "app/controller/AppController.h"
#include "core/providers/ProcessCommandRunner.h"
#include "core/providers/TemplateEngine.h"
#include "core/sessions/SessionVariables.h"
#include "platform/foundation/CountText.h"

namespace mirelo {

namespace {

constexpr std::size_t errorOutputShown = 400;  // characters of standard error in the log

// The first `count` characters (code points) of UTF-8 text.
std::string firstCharacters(const std::string& text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

}  // namespace

void AppController::runSessionCompletion(ActiveSession session, SessionProfile profile, SessionManager::Done done) {
    if (!profile.onComplete) {
        if (done) done();
        return;
    }
    std::size_t found = 0;
    std::vector<std::filesystem::path> notes;
    std::vector<std::filesystem::path> audio;
    for (const auto& id : session.recordingIDs) {
        const auto row = history_.record(id);
        if (!row) continue;
        ++found;
        if (row->documentPath) notes.emplace_back(*row->documentPath);
        if (row->audioPath) audio.emplace_back(*row->audioPath);
    }

    // Values go into a shell script's argument quoted as single words, and every one is also
    // the command's MIRELO_* variable.
    const auto variables = SessionVariables::variables(session, profile, std::nullopt, notes, audio);
    ExternalCommand command = TemplateEngine::resolve(*profile.onComplete, variables);
    for (const auto& [name, value] : variables)
        command.environment.try_emplace(TemplateEngine::environmentName(name), value);

    log("session: running onComplete for '" + profile.name + "' over " +
        platform::foundation::countText(static_cast<std::int64_t>(found), "recording", "recordings"));
    const auto* environment = options_.environment;
    workers_.run([command, environment] { return ProcessCommandRunner(*environment).run(command, std::nullopt); },
                 [this, done = std::move(done)](WorkerThreads::Outcome<CommandResult> outcome) {
                     if (outcome.error)
                         log("session: onComplete failed \u2014 " + describe(outcome.error));
                     else if (outcome.value->exitCode == 0)
                         log("session: onComplete finished");
                     else
                         log("session: onComplete exited " + std::to_string(outcome.value->exitCode) + ": " +
                             firstCharacters(outcome.value->stderrString(), errorOutputShown));
                     if (done) done();
                 });
}

}  // namespace mirelo
