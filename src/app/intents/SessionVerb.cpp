/*
 * Turns the arguments after the program name into a verb, or throws with the problem found. Only
 * start-session takes arguments, so the other two verbs return early and the loop serves
 * start-session alone.
 */
#include "app/intents/SessionVerb.h"

#include "app/intents/SessionVerbError.h"

namespace mirelo {

bool SessionVerb::isVerb(std::string_view argument) {
    return argument == "list-sessions" || argument == "start-session" || argument == "end-session";
}

SessionVerb SessionVerb::parse(const std::vector<std::string>& arguments) {
    if (arguments.empty() || !isVerb(arguments.front())) throw SessionVerbError("mirelo: no verb given");
    SessionVerb verb;
    const std::string& name = arguments.front();
    if (name != "start-session") {
        if (arguments.size() > 1) throw SessionVerbError("mirelo: " + name + " takes no arguments");
        verb.kind = name == "list-sessions" ? Kind::listSessions : Kind::endSession;
        return verb;
    }
    verb.kind = Kind::startSession;
    // Kept apart from profileID because an empty argument counts as an ID too.
    bool haveID = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--label") {
            if (i + 1 == arguments.size()) throw SessionVerbError("mirelo: --label needs a text");
            // Takes the next argument whatever it looks like: "--label --no-record" sets the label
            // to "--no-record" and leaves recording on. A later --label replaces an earlier one.
            verb.label = arguments[++i];
        } else if (argument == "--no-record") {
            verb.startRecording = false;
        } else if (argument.starts_with("--") || haveID) {
            // Catches unknown options and a second ID alike: "start-session a b" fails on b.
            throw SessionVerbError("mirelo: unexpected argument '" + argument + "'");
        } else {
            verb.profileID = argument;
            haveID = true;
        }
    }
    if (!haveID) throw SessionVerbError("mirelo: start-session needs a session ID (see mirelo list-sessions)");
    return verb;
}

}  // namespace mirelo
