#pragma once

#include <atomic>
#include <string>

#include "support/LoopbackServer.h"

namespace mirelo::testing {

// A local model server on 127.0.0.1 that answers /api/chat the way a small model might: each
// manner is one way of answering the summary and condense requests (a JSON request gets an
// empty routing answer). Its words are taken from the request, never made up.
class SmallModelServer {
public:
    enum class Manner {
        faithful,       // bullets for a part, the asked-for summary shape otherwise, from the content
        echo,           // the user text back
        echoAll,        // the system prompt, then the user text
        headings,       // bullets that begin with the part's heading, a title that is a heading
        summaryShaped,  // every answer in the summary's shape, titled after the heading it was sent
    };
    static constexpr int mannerCount = 5;

    // `failEvery` > 0 fails every so many requests with status 500.
    explicit SmallModelServer(Manner manner, int failEvery = 0);

    std::string baseURL() const { return server_.baseURL(); }
    int requests() const { return requests_; }
    static const char* name(Manner manner);
    static std::string answer(Manner manner, const std::string& system, const std::string& user);

private:
    LoopbackServer server_;
    std::atomic<int> requests_ = 0;
};

}  // namespace mirelo::testing
