#include "itn/en/phrases.h"

#include "Lazy.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

namespace veve::itn::en::phrases {
namespace {

using WordSet = std::unordered_set<std::string_view>;

// Fixed expressions holding "one", an ordinal or a fraction word that counts or ranks nothing:
// the number word stays a word wherever the whole expression stands.
constexpr std::string_view FIXED_EXPRESSIONS[] = {
    // first
    "at first", "at first glance", "at first sight", "love at first sight", "first of all", "first and foremost",
    "first things first", "first come first served", "first thing", "first off", "in the first place",
    "first time", "first aid", "first hand", "at first hand", "first lady", "first name", "first names",
    "first person", "first impression", "first impressions",
    // second, third
    "on second thought", "on second thoughts", "second to none", "second nature", "second hand", "second guess",
    "second guessing", "second thoughts", "split second", "second chance", "second opinion", "third party",
    "third parties", "third world", "third time lucky",
    // one
    "one of these days", "one thing at a time", "one step at a time", "one day at a time", "a one off", "one off",
    "one another", "one after another", "one after the other", "one by one", "one at a time", "one way or another",
    "one way or the other", "one or another", "at one point", "at one time", "one and only", "one and the same",
    "all in one", "one on one", "as one", "at one with", "for one thing", "no one",
};

constexpr std::string_view DETERMINERS[] = {
    "the",   "this",  "that", "these", "those",   "each",    "every",    "any",   "which",
    "what",  "whichever", "whatever", "no", "some", "another", "either",  "neither", "such",
    "my",    "your",  "his",  "her",   "its",     "our",     "their",    "whose", "one's",
};

constexpr std::string_view FUNCTION_WORDS[] = {
    // pronouns
    "i", "me", "mine", "you", "yours", "he", "him", "she", "hers", "it", "we", "us", "ours", "they", "them",
    "theirs", "myself", "yourself", "himself", "herself", "itself", "ourselves", "themselves", "who", "whom",
    "someone", "anyone", "everyone", "something", "anything", "everything", "nothing", "i'm", "it's", "that's",
    "there's", "i'll", "we'll", "you'll", "they'll", "i've", "we're", "they're", "you're",
    // articles and determiners
    "a", "an", "the", "this", "that", "these", "those", "my", "your", "his", "her", "its", "our", "their",
    // prepositions
    "of", "to", "in", "on", "at", "by", "for", "with", "from", "about", "into", "onto", "over", "under", "after",
    "before", "between", "through", "during", "without", "within", "against", "among", "around", "up", "down",
    "off", "out", "across", "along", "behind", "beyond", "near", "since", "until", "till", "toward", "towards",
    "upon", "per", "via", "than", "like",
    // conjunctions
    "and", "or", "but", "nor", "so", "yet", "if", "because", "while", "when", "where", "as", "though",
    "although", "unless", "whether", "then",
    // auxiliary verbs
    "is", "are", "was", "were", "be", "been", "being", "am", "has", "have", "had", "do", "does", "did", "will",
    "would", "shall", "should", "can", "could", "may", "might", "must",
    // adverbs
    "not", "too", "also", "now", "here", "there", "again", "ever", "even", "just", "very", "still", "already",
};

constexpr std::string_view TIME_CONTEXT[] = {
    "at", "by", "until", "till", "til", "from", "since", "before", "after", "it's", "its",
};

constexpr std::string_view TIME_MARKERS[] = {
    "o'clock", "oclock", "am", "pm", "a.m", "p.m", "a.m.", "p.m.", "tonight", "sharp",
};

constexpr std::string_view QUANTITY_WORDS[] = {
    "dollar", "dollars", "cent",  "cents",  "pound", "pounds", "euro",  "euros",   "won",    "yen",
    "yuan",   "percent", "day",   "days",   "week",  "weeks",  "month", "months",  "year",   "years",
    "decade", "decades", "night", "nights", "times", "second", "seconds", "minutes",
};

template <size_t N>
WordSet set_of(const std::string_view (&words)[N]) {
    return WordSet(std::begin(words), std::end(words));
}

SpanWords::Expressions build_expressions() { return SpanWords::split_expressions(FIXED_EXPRESSIONS); }
WordSet build_determiners() { return set_of(DETERMINERS); }
WordSet build_function_words() { return set_of(FUNCTION_WORDS); }

constinit const Lazy<SpanWords::Expressions> EXPRESSIONS{&build_expressions};
constinit const Lazy<WordSet> DETERMINER_SET{&build_determiners};
constinit const Lazy<WordSet> FUNCTION_WORD_SET{&build_function_words};

template <size_t N>
bool among(const std::string_view (&words)[N], std::string_view word) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

}  // namespace

const SpanWords::Expressions& fixed_expressions() { return *EXPRESSIONS; }

bool is_determiner(std::string_view word) { return DETERMINER_SET->contains(word); }

bool is_function_word(std::string_view word) { return FUNCTION_WORD_SET->contains(word); }

bool is_time_context(std::string_view word) { return among(TIME_CONTEXT, word); }

bool starts_with_time_marker(std::span<const std::string_view> words) {
    const auto at = [&words](size_t i) { return i < words.size() ? words[i] : std::string_view(); };
    if (among(TIME_MARKERS, at(0))) return true;
    if ((at(0) == "a" || at(0) == "p") && at(1) == "m") return true;
    const bool partOfDay = at(1) == "morning" || at(1) == "afternoon" || at(1) == "evening";
    if ((at(0) == "this" && partOfDay) || (at(0) == "at" && at(1) == "night")) return true;
    return at(0) == "in" && at(1) == "the" && (at(2) == "morning" || at(2) == "afternoon" || at(2) == "evening");
}

bool is_quantity_word(std::string_view word) { return among(QUANTITY_WORDS, word); }

}  // namespace veve::itn::en::phrases
