#pragma once

#include <string>
#include <vector>

namespace aurivox {

// An engine that keeps the vocabulary piece of each decoded token.
class StreamingAsrRawTokenProvider {
public:
    virtual ~StreamingAsrRawTokenProvider() = default;

    // One piece per decoded token, as the model emitted it (word-boundary marks kept).
    virtual std::vector<std::string> getRawTokenStrings() const = 0;
};

}  // namespace aurivox
