#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTranscript.h"

namespace aurivox {

const NemotronMultilingualDecoded& NemotronMultilingualTranscript::decode(const std::vector<int>& ids,
                                                                          const NemotronMultilingualTokenizer& tokenizer) {
    if (decodedIds_ > ids.size()) clear();
    for (; decodedIds_ < ids.size(); ++decodedIds_) append(ids[decodedIds_], tokenizer);
    return decoded_;
}

void NemotronMultilingualTranscript::discardFrom(std::size_t index) {
    // The text keeps no marks between ids, so any change starts it over.
    if (index < decodedIds_) clear();
}

void NemotronMultilingualTranscript::clear() {
    decodedIds_ = 0;
    decoded_ = {};
    pendingWhiteSpace_.clear();
}

void NemotronMultilingualTranscript::append(int id, const NemotronMultilingualTokenizer& tokenizer) {
    if (tokenizer.langTagTokenIds().count(id) != 0) {
        if (!decoded_.detectedLanguage) {
            if (const auto piece = tokenizer.rawToken(id))
                decoded_.detectedLanguage = NemotronMultilingualTokenizer::stripAngleBrackets(*piece);
        }
        return;
    }
    const NemotronMultilingualTokenizer::TextForm* form = tokenizer.textForm(id);
    if (!form) return;
    appendWhiteSpace(form->head);
    if (form->body.empty()) return;
    decoded_.text += pendingWhiteSpace_;
    pendingWhiteSpace_.clear();
    decoded_.text += form->body;
    appendWhiteSpace(form->tail);
}

void NemotronMultilingualTranscript::appendWhiteSpace(const std::string& white) {
    // White space before the first visible character is trimmed away. The text ends in a
    // visible character, so a run of spaces can only continue within the pending white space.
    if (white.empty() || decoded_.text.empty()) return;
    const bool continuesRun = !pendingWhiteSpace_.empty() && pendingWhiteSpace_.back() == ' ' && white.front() == ' ';
    pendingWhiteSpace_.append(white, continuesRun ? 1 : 0);
}

}  // namespace aurivox
