/*
 * Serves predictable chat replies over HTTP, so client code can be run against answers of a known
 * shape. A post to /api/chat is numbered, possibly failed, then parsed, and its system and user
 * messages go to answer, which builds the reply for the chosen manner from the request's own text.
 * The request counter is the only state the handlers change; answer keeps none, so equal input
 * gives an equal reply.
 */
#include "support/SmallModelServer.h"

#include <set>

#include "platform/foundation/Json.h"
#include "support/LongMeeting.h"

namespace mirelo::testing {

using platform::foundation::Json;
using platform::foundation::JsonText;

namespace {

// What follows the first line of a request, up to its last paragraph: the stand-in's own reading.
std::string smallModelContent(const std::string& user) {
    // With one blank line or none there is nothing between two of them, and the whole text is
    // returned. For "H\n\nbody\n\nask", `from` is 1 and `to` is 7, so four characters from index 3
    // give "body".
    const std::size_t from = user.find("\n\n");
    const std::size_t to = user.rfind("\n\n");
    if (from == std::string::npos || to <= from) return user;
    return user.substr(from + 2, to - from - 2);
}

// The first words of a text, as a small model parrots them: neither the labels nor the marks of
// the summary's shape.
std::string smallModelFirstWords(const std::string& text, std::size_t count) {
    // The comparison is exact, so a mark is dropped only in the lower-case form listed. Dropped
    // words do not use up `count`.
    static const std::set<std::string> marks = {"speaker", "title", "tl", "dr", "key", "points", "action", "items", "n", "a"};
    std::string out;
    std::size_t taken = 0;
    for (const std::string& word : LongMeeting::wordsOf(text)) {
        if (marks.contains(word)) continue;
        out += (taken ? " " : "") + word;
        if (++taken == count) break;
    }
    return out;
}

}  // namespace

SmallModelServer::SmallModelServer(Manner manner, int failEvery) {
    server_.server().Post("/api/chat", [this, manner, failEvery](const httplib::Request& request,
                                                                  httplib::Response& response) {
        // Failed requests are counted too: with failEvery 3, requests 3, 6 and 9 get status 500.
        // The local copy keeps this request's own number even if another one raises the counter
        // meanwhile.
        const int number = ++requests_;
        if (failEvery > 0 && number % failEvery == 0) {
            response.status = 500;
            return;
        }
        const Json body = JsonText::parse(request.body);
        // The messages are read only when no format is asked for; the system message must then
        // come first and the user message second.
        const std::string content =
            body.contains("format") ? std::string(R"({"destination":"","confidence":0})")
                                    : answer(manner, body["messages"][0]["content"].get<std::string>(),
                                             body["messages"][1]["content"].get<std::string>());
        response.set_content(JsonText::write(Json{{"message", {{"role", "assistant"}, {"content", content}}}}),
                             "application/json");
    });
    // Listing the models touches neither the counter nor failEvery, so requests() reports chat
    // posts alone.
    server_.server().Get("/api/tags", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"models":[{"name":"llama3.2:3b"}]})", "application/json");
    });
    server_.start();
}

const char* SmallModelServer::name(Manner manner) {
    switch (manner) {
        case Manner::faithful: return "faithful";
        case Manner::echo: return "echo";
        case Manner::echoAll: return "echo all";
        case Manner::headings: return "headings";
        case Manner::summaryShaped: return "summary shaped";
    }
    return "";
}

std::string SmallModelServer::answer(Manner manner, const std::string& system, const std::string& user) {
    const bool part = user.starts_with("TRANSCRIPT PART ");
    // Without a newline, find gives npos and the whole text becomes the heading.
    const std::string heading = user.substr(0, user.find('\n'));
    const std::string content = smallModelContent(user);
    switch (manner) {
        case Manner::faithful:
            // Both bullets start at the same word, so the second repeats the opening of the first.
            if (part) return "- " + smallModelFirstWords(content, 8) + "\n- " + smallModelFirstWords(content, 5) + ".";
            return "TITLE: " + smallModelFirstWords(content, 4) + "\n\n**TL;DR:** " + smallModelFirstWords(content, 12) +
                   ".\n\n**Key Points:**\n- " + smallModelFirstWords(content, 6) + "\n\n**Action Items:**\n- N/A";
        case Manner::echo: return user;
        case Manner::echoAll: return system + "\n\n" + user;
        case Manner::headings:
            if (part) return heading + "\n- " + smallModelFirstWords(content, 7) + "\n\nWrite the bullets now.";
            return "TITLE: " + heading + "\n\n**TL;DR:** " + heading + " " + smallModelFirstWords(content, 9) +
                   ".\n\n**Key Points:**\n- " + heading;
        case Manner::summaryShaped:
            // The title label is bold here and plain in the other manners that write one, so title
            // parsing meets both forms.
            return "**TITLE:** " + heading + " " + smallModelFirstWords(content, 3) + "\n\n**TL;DR:** " +
                   smallModelFirstWords(content, 10) + ".\n\n**Key Points:**\n- " + smallModelFirstWords(content, 5);
    }
    return "";
}

}  // namespace mirelo::testing
