// Reads "call<TAB>language<TAB>text" lines on standard input and writes one answer line per input
// line, in order, so that two builds of the library can be compared answer by answer over one
// corpus (scripts/normalisation-diff). The calls are the library's sentence entry points:
//   tn       veve_tn_normalize_sentence_lang   written to spoken, the sentence search
//   fst      veve_tn_fst                       written to spoken, the grammar path of the voices
//   itn      veve_normalize_sentence_lang      spoken to written
//   itn-asr  veve_normalize_sentence           spoken to written, the speech package's call
// In the text, "\n", "\t" and "\\" stand for a line feed, a tab and a backslash; the answer is
// written the same way, "<null>" when the library returned none, "<bad line>" for a line that
// names no known call.
#include "veve.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

std::string corpusUnescaped(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && at + 1 < text.size()) {
            const char next = text[++at];
            plain += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        } else {
            plain += text[at];
        }
    }
    return plain;
}

std::string corpusEscaped(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        if (c == '\\') shown += "\\\\";
        else if (c == '\n') shown += "\\n";
        else if (c == '\t') shown += "\\t";
        else shown += c;
    }
    return shown;
}

std::string corpusAnswer(std::string_view call, const std::string& language, const std::string& text) {
    char* answer = nullptr;
    if (call == "tn") answer = veve_tn_normalize_sentence_lang(text.c_str(), language.c_str());
    else if (call == "fst") answer = veve_tn_fst(text.c_str(), language.c_str());
    else if (call == "itn") answer = veve_normalize_sentence_lang(text.c_str(), language.c_str());
    else if (call == "itn-asr") answer = veve_normalize_sentence(text.c_str());
    else return "<bad line>";
    if (answer == nullptr) return "<null>";
    std::string kept = corpusEscaped(answer);
    veve_free_string(answer);
    return kept;
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos) {
            std::cout << "<bad line>\n";
            continue;
        }
        const std::string_view call = std::string_view(line).substr(0, first);
        const std::string language = line.substr(first + 1, second - first - 1);
        std::cout << corpusAnswer(call, language, corpusUnescaped(std::string_view(line).substr(second + 1))) << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
