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
        // A clause is a few words, parsed in milliseconds; the bound only keeps a pathological
        // one from holding the parser. Guessing at misspelt words would change the words.
        parse_options_set_max_parse_time(options, 1);
        parse_options_set_spell_guess(options, 0);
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

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Whether a piece of text ends a clause: its last character is one of , ; : . ! ?
bool endsInClauseMark(std::string_view piece) {
    return !piece.empty() && std::string_view(",;:.!?").find(piece.back()) != std::string_view::npos;
}

}  // namespace

NLTagger::NLTagger(std::vector<NLTagScheme> tagSchemes) : tagSchemes_(std::move(tagSchemes)) {}

NLTagger::~NLTagger() = default;

void NLTagger::setString(std::string text) {
    text_ = std::move(text);
    pieces_.reset();
    clauses_.clear();
}

std::optional<NLTag> NLTagger::tag(size_t byteOffset, NLTagScheme scheme) {
    if (std::find(tagSchemes_.begin(), tagSchemes_.end(), scheme) == tagSchemes_.end()) return std::nullopt;
    if (!pieces_) {
        pieces_.emplace();
        for (size_t at = 0; at < text_.size();) {
            while (at < text_.size() && isWhiteSpace(text_[at])) ++at;
            const size_t begin = at;
            while (at < text_.size() && !isWhiteSpace(text_[at])) ++at;
            if (at > begin) pieces_->push_back({begin, at});
        }
    }
    const auto piece = std::upper_bound(pieces_->begin(), pieces_->end(), byteOffset,
                                        [](size_t offset, const Span& span) { return offset < span.end; });
    if (piece == pieces_->end() || byteOffset < piece->begin) return std::nullopt;
    const Span span = clauseAround(static_cast<size_t>(piece - pieces_->begin()));
    auto clause = std::find_if(clauses_.begin(), clauses_.end(), [&](const Clause& known) {
        return known.span.begin == span.begin && known.span.end == span.end;
    });
    if (clause == clauses_.end()) clause = clauses_.insert(clauses_.end(), Clause{span, parse(span)});
    for (const Word& word : clause->words)
        if (byteOffset >= word.begin && byteOffset < word.end) return word.tag;
    return std::nullopt;
}

NLTagger::Span NLTagger::clauseAround(size_t index) const {
    const std::vector<Span>& pieces = *pieces_;
    const auto endsClause = [&](size_t at) {
        return endsInClauseMark(std::string_view(text_).substr(pieces[at].begin, pieces[at].end - pieces[at].begin));
    };
    size_t first = index;
    while (first > 0 && index - first < contextWords && !endsClause(first - 1)) --first;
    size_t last = index;
    while (last + 1 < pieces.size() && last - index < contextWords && !endsClause(last)) ++last;
    return {pieces[first].begin, pieces[last].end};
}

std::vector<NLTagger::Word> NLTagger::parse(Span clause) const {
    std::vector<Word> words;
    LinkGrammar& grammar = linkGrammar();
    std::lock_guard guard(grammar.lock);
    if (!grammar.dictionary) return words;
    lg_error_set_handler(&dropMessage, nullptr);
    const std::string text = text_.substr(clause.begin, clause.end - clause.begin);
    Sentence sentence = sentence_create(text.c_str(), grammar.dictionary);
    if (!sentence) return words;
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
                words.push_back({clause.begin + static_cast<size_t>(begin), clause.begin + static_cast<size_t>(end),
                                 tagOf(linkage_get_word(linkage, w))});
            }
            linkage_delete(linkage);
        }
    }
    sentence_delete(sentence);
    return words;
}

}  // namespace platform::naturallanguage
