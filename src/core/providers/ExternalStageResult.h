#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/RoutingDecision.h"
#include "core/pipeline/PipelineContext.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"

namespace mirelo {

// The JSON answer an external stage or the handoff command may print on standard output.
// Every member is optional and applied only when present.
struct ExternalStageResult {
    std::optional<platform::foundation::Url> archivedAudioURL;
    std::optional<platform::foundation::Url> transcriptURL;
    std::optional<platform::foundation::Url> summaryURL;
    std::optional<RoutingDecision> routing;
    std::optional<std::vector<platform::foundation::Url>> finalPaths;  // replaces the context's list whole
    std::optional<std::map<std::string, std::string>> userInfo;        // merged key by key, the answer winning

    bool operator==(const ExternalStageResult&) const = default;

    // The answer in a command's output: the text from its first "{" through its last "}",
    // read as below. No answer when either brace is missing, they stand the wrong way round,
    // or the text between them does not read; progress text around the answer is fine as
    // long as it holds no braces.
    static std::optional<ExternalStageResult> parse(std::string_view standardOutput);

    // Applies the members present, in declaration order.
    void merge(PipelineContext& context) const;

    // Absent members are left out.
    platform::foundation::Json toJson() const;
    // Every key may be missing or null; unknown keys are ignored; a value of the wrong type
    // throws JsonError (a number for a URL, a routing object without "destination").
    static ExternalStageResult fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
