#include "core/pipeline/StageID.h"

namespace mirelo {

std::string_view rawValue(StageID id) {
    switch (id) {
        case StageID::encode: return "encode";
        case StageID::transcribe: return "transcribe";
        case StageID::summarize: return "summarize";
        case StageID::classify: return "classify";
        case StageID::persist: return "persist";
    }
    return "";
}

std::string_view label(StageID id) {
    switch (id) {
        case StageID::encode: return "Encoding audio";
        case StageID::transcribe: return "Transcribing";
        case StageID::summarize: return "Summarizing";
        case StageID::classify: return "Filing";
        case StageID::persist: return "Saving";
    }
    return "";
}

std::optional<StageID> stageID(std::string_view raw) {
    for (const StageID id : allStageIDs)
        if (rawValue(id) == raw) return id;
    return std::nullopt;
}

}  // namespace mirelo
