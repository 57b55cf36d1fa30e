#include "platform/naturallanguage/NLTagger.h"

#include <link-grammar/link-includes.h>

#include <algorithm>
#include <mutex>
#include <string_view>

namespace platform::naturallanguage {
namespace {

// Link Grammar reports dictionary and parse notes through its error handler; the tagger has no
// use for them and keeps them off standard error.
void dropMessage(lg_errinfo*, void*) {}

// The English dictionary and the parse options, made once per process. Link Grammar's parser
// keeps scratch state in the dictionary, so parses take the lock.
struct LinkGrammar {
    std::mutex lock;
    Dictionary dictionary = nullptr;
    Parse_Options options = nullptr;

    LinkGrammar() {
        lg_error_set_handler(&dropMessage, nullptr);
        dictionary = dictionary_create_lang("en");
        // The loader keeps the dictionary folder it found in a per-thread cache that only its
        // next search on the same thread frees; loaded on a worker thread, that string would be
        // lost when the thread ends. Asking for no file empties the cache.
        linkgrammar_open_data_file(nullptr);
        options = parse_options_create();
        parse_options_set_verbosity(options, 0);
        parse_options_set_linkage_limit(options, 100);
        parse_options_set_max_parse_time(options, 10);
    }
};

LinkGrammar& linkGrammar() {
    static LinkGrammar grammar;  // the process's one dictionary, loaded on first use
    return grammar;
}

// ".n", ".s" (singular) and ".p" (plural) are Link Grammar's noun subscripts, ".v" and ".g"
// (gerund) its verb ones; "dash.s" in "add a dash of salt", "dash.v" in "I will dash home".
std::optional<NLTag> tagOf(std::string_view linkedWord) {
    if (linkedWord.empty() || linkedWord.front() == '[') return std::nullopt;  // left unlinked
    const size_t dot = linkedWord.rfind('.');
    if (dot == std::string_view::npos || dot + 1 >= linkedWord.size()) return NLTag::otherWord;
    switch (linkedWord[dot + 1]) {
    case 'n':
    case 's':
    case 'p':
        return NLTag::noun;
    case 'v':
    case 'g':
        return NLTag::verb;
    case 'a':
        return NLTag::adjective;
    case 'e':
        return NLTag::adverb;
    default:
        return NLTag::otherWord;
    }
}

}  // namespace

NLTagger::NLTagger(std::vector<NLTagScheme> tagSchemes) : tagSchemes_(std::move(tagSchemes)) {}

NLTagger::~NLTagger() = default;

void NLTagger::setString(std::string text) {
    text_ = std::move(text);
    words_.reset();
}

std::optional<NLTag> NLTagger::tag(size_t byteOffset, NLTagScheme scheme) {
    if (std::find(tagSchemes_.begin(), tagSchemes_.end(), scheme) == tagSchemes_.end()) return std::nullopt;
    if (!words_) parse();
    for (const Word& word : *words_)
        if (byteOffset >= word.begin && byteOffset < word.end) return word.tag;
    return std::nullopt;
}

void NLTagger::parse() {
    words_.emplace();
    if (text_.empty()) return;
    LinkGrammar& grammar = linkGrammar();
    std::lock_guard guard(grammar.lock);
    if (!grammar.dictionary) return;
    lg_error_set_handler(&dropMessage, nullptr);
    Sentence sentence = sentence_create(text_.c_str(), grammar.dictionary);
    if (!sentence) return;
    // A full linkage first; failing that, one that leaves as few words unlinked as it can.
    parse_options_set_min_null_count(grammar.options, 0);
    parse_options_set_max_null_count(grammar.options, 0);
    int linkages = sentence_parse(sentence, grammar.options);
    if (linkages <= 0) {
        parse_options_set_min_null_count(grammar.options, 1);
        parse_options_set_max_null_count(grammar.options, sentence_length(sentence));
        linkages = sentence_parse(sentence, grammar.options);
    }
    if (linkages > 0) {
        if (Linkage linkage = linkage_create(0, sentence, grammar.options)) {
            const int count = linkage_get_num_words(linkage);
            for (int w = 0; w < count; ++w) {
                const int begin = linkage_get_word_byte_start(linkage, w);
                const int end = linkage_get_word_byte_end(linkage, w);
                if (begin < 0 || end <= begin) continue;  // the walls
                words_->push_back({static_cast<size_t>(begin), static_cast<size_t>(end),
                                   tagOf(linkage_get_word(linkage, w))});
            }
            linkage_delete(linkage);
        }
    }
    sentence_delete(sentence);
}

}  // namespace platform::naturallanguage
