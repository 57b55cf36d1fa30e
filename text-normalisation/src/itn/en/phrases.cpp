#include "itn/en/phrases.h"

#include "Lazy.h"
#include "itn/en/cardinal.h"
#include "itn/en/fixed_expressions.h"
#include "itn/en/ordinal.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace veve::itn::en::phrases {
namespace {

using WordSet = std::unordered_set<std::string_view>;

// Fixed expressions holding "one", an ordinal or a fraction word that counts or ranks nothing:
// the number word stays a word wherever the whole expression stands. The build's table
// (fixed_expressions.h) adds the idioms and WordNet's entries.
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
    // "one thing is for sure", "he did not say one thing": a thing is no item one counts; "one
    // last time", "one last look": the last of them, not a count.
    "one thing", "one thing's", "one last",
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

// The time words after which a number pair is a clock time whatever its hour; after the others
// of TIME_CONTEXT (and "around") a pair that reads as a year stays a year ("since twenty twelve").
constexpr std::string_view CLOCK_CONTEXT[] = {"at", "it's", "its"};
constexpr std::string_view YEAR_OR_CLOCK_CONTEXT[] = {"by",    "until",  "till",  "til",   "from",
                                                      "since", "before", "after", "around"};

// Words that price what a bare pair of numbers after them gives ("it costs nine fifty").
constexpr std::string_view PRICING_WORDS[] = {
    "cost", "costs", "costing", "paid", "pay", "pays", "paying", "charged", "charge", "charges", "charging",
    "spent", "spend", "spends", "spending", "owe", "owes", "owed", "billed",
};
// Whom a price is charged to, between the pricing word and the amount: "they charged us".
constexpr std::string_view PRICED_PERSONS[] = {"us", "me", "him", "her", "them", "you", "everyone", "each"};
// The word before "at", "to" or "for" that makes it pricing: "priced at", "came to", "sold for".
constexpr std::string_view PRICING_BEFORE_AT[] = {"priced", "selling", "sold", "sells", "sell", "retails", "trading",
                                                   "listed", "valued", "offered", "advertised", "marked"};
constexpr std::string_view PRICING_BEFORE_TO[] = {"came", "comes", "come", "coming", "amounts", "amounted"};
constexpr std::string_view PRICING_BEFORE_FOR[] = {"sold", "sells", "sell", "selling", "bought", "buy", "got", "went",
                                                    "goes", "go", "going", "listed", "retails", "rents", "rented"};

// Nouns of a price: "the price is nine fifty", "a fee of four twenty".
constexpr std::string_view PRICE_NOUNS[] = {"price", "prices", "cost", "costs", "fee", "fees", "fare", "fares",
                                            "total", "rent", "bill", "charge", "tab", "ticket", "tickets"};

// Words of approximation before a number.
constexpr std::string_view APPROXIMATIONS[] = {"about", "around", "roughly", "approximately", "exactly",
                                               "precisely", "just", "only", "like", "maybe", "say"};

// Street words: a pair of numbers before one (with a name between) is a house number.
constexpr std::string_view STREET_WORDS[] = {
    "street", "st", "avenue", "ave", "road", "rd", "lane", "ln", "drive", "dr", "boulevard", "blvd",
    "way", "place", "court", "ct", "terrace", "crescent", "close", "square", "parkway", "highway", "hwy",
    "circle", "alley", "row", "plaza", "pike", "grove", "gardens", "walk", "broadway",
};

// Words after which numbers said in groups are one code or number: "room four twelve", "bus two
// fifteen", "flight two oh four".
constexpr std::string_view CODE_WORDS[] = {
    "room", "suite", "apartment", "apt", "unit", "office", "bus", "route", "flight", "gate", "platform", "track",
    "train", "coach", "seat", "row", "table", "locker", "box", "cabin", "berth", "ward", "bed", "bay", "dock",
    "pier", "terminal", "exit", "highway", "interstate", "channel", "model", "extension", "ext", "building",
    "block", "lab", "hall", "classroom", "number", "page", "level", "aisle", "counter", "window", "door", "zone",
    "sector", "section", "lot", "space", "slot", "stall", "booth", "cell", "pod", "store", "branch", "station",
    "pin", "code", "serial", "ticket", "order", "invoice", "account", "case", "item", "part", "engine", "squad",
};

// Words after a clock time that keep it one ("at ten thirty tomorrow", "by six fifteen sharp").
constexpr std::string_view AFTER_CLOCK[] = {
    "tomorrow", "today", "tonight", "yesterday", "sharp", "exactly", "precisely", "latest", "ok", "okay",
    "please", "then", "again", "instead", "everyone", "everybody", "guys", "local", "monday", "tuesday",
    "wednesday", "thursday", "friday", "saturday", "sunday", "morning", "afternoon", "evening", "night",
    "thanks", "thank", "alright", "right", "yes", "no", "maybe", "perhaps", "works", "sounds", "is", "was",
};

// Verbs that move a meeting to a time, or set one for a time.
constexpr std::string_view MOVING_VERBS[] = {
    "move", "moves", "moved", "moving", "push", "pushes", "pushed", "pushing", "bump", "bumps", "bumped",
    "bumping", "shift", "shifts", "shifted", "shifting", "change", "changed", "postpone", "postponed", "delay",
    "delayed", "reschedule", "rescheduled", "bring", "brought", "back", "forward", "up",
};
constexpr std::string_view SETTING_VERBS[] = {
    "reschedule", "rescheduled", "schedule", "scheduled", "book", "booked", "set", "plan", "planned",
    "slated", "reserve", "reserved", "moved", "move", "pushed", "push", "penciled", "pencilled",
};

constexpr std::string_view TIME_ZONES[] = {
    "gmt", "utc", "est", "edt", "pst", "pdt", "cst", "cdt", "mst", "mdt", "cet", "cest", "bst", "jst",
    "aest", "aedt", "hst", "akst",
};

// Fillers of speech, passed over when the words before a number are looked at.
constexpr std::string_view FILLERS[] = {"um", "uh", "umm", "uhm", "er", "erm", "ah", "hmm", "mm", "eh"};

// The words after "one day" that begin a clause: sentence-initial "one day" is then no count
// ("one day she will see it").
constexpr std::string_view CLAUSE_STARTS[] = {
    "i", "you", "he", "she", "it", "we", "they", "there", "the", "a", "an", "this", "that", "my", "your",
    "his", "her", "our", "their", "someone", "somebody", "everyone", "everything", "nobody", "people",
    "when", "after", "while", "soon", "maybe", "perhaps", "all", "some", "things", "life", "he'll", "she'll",
    "i'll", "we'll", "you'll", "they'll", "it'll",
};
// The times after "one" at the start of a clause that tell a story: "one night we went out".
constexpr std::string_view STORY_TIMES[] = {
    "day", "morning", "afternoon", "evening", "night", "week", "weekend", "month", "year", "summer",
    "winter", "spring", "autumn", "fall", "monday", "tuesday", "wednesday", "thursday", "friday",
    "saturday", "sunday", "christmas", "holiday", "semester",
};

// The words after which "one day" begins a clause as at the start of a sentence.
constexpr std::string_view CLAUSE_JOINS[] = {"and",   "but",   "so",   "then",      "maybe",
                                             "perhaps", "until", "till", "hopefully", "well"};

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

bool is_number_or_ordinal(std::string_view word) {
    // A number word with "'s" ("two's company") is found as the whole word.
    if (word.size() > 2 && word.ends_with("'s")) word.remove_suffix(2);
    return cardinal::ONES->contains(word) || cardinal::TENS->contains(word) || cardinal::SCALES->contains(word) ||
           ordinal::ORDINAL_ONES->contains(word) || ordinal::ORDINAL_TENS->contains(word) ||
           ordinal::ORDINAL_SCALES->contains(word);
}

// Two words as one key.
struct WordPairHash {
    size_t operator()(const std::pair<std::string_view, std::string_view>& words) const {
        const size_t first = std::hash<std::string_view>()(words.first);
        const size_t second = std::hash<std::string_view>()(words.second);
        return first ^ (second + 0x9e3779b97f4a7c15ULL + (first << 6) + (first >> 2));
    }
};
using WordPair = std::pair<std::string_view, std::string_view>;
using PlacesByPair = std::unordered_map<WordPair, std::vector<std::pair<size_t, size_t>>, WordPairHash>;

// Every expression, found only through its number words (most words of the expressions, "the",
// "a", "of", are none) and the neighbour of each in the expression.
struct ExpressionIndex {
    SpanWords::Expressions expressions;
    PlacesByPair going_on;  // (number word, the word after it)
    PlacesByPair ending;    // (the word before it, number word), for a number word that ends one
};

ExpressionIndex build_expressions() {
    std::vector<std::string_view> all(std::begin(FIXED_EXPRESSIONS), std::end(FIXED_EXPRESSIONS));
    const std::span<const std::string_view> table = fixed_expression_table();
    all.insert(all.end(), table.begin(), table.end());
    ExpressionIndex index{SpanWords::split_expressions(all), {}, {}};
    for (size_t which = 0; which < index.expressions.phrases.size(); ++which) {
        const std::vector<std::string_view>& words = index.expressions.phrases[which];
        for (size_t place = 0; place < words.size(); ++place) {
            if (!is_number_or_ordinal(words[place])) continue;
            if (place + 1 < words.size()) index.going_on[{words[place], words[place + 1]}].emplace_back(which, place);
            else if (place > 0) index.ending[{words[place - 1], words[place]}].emplace_back(which, place);
        }
    }
    index.expressions.places.clear();
    return index;
}

ExpressionPlaces places_of(const PlacesByPair& places, std::string_view first, std::string_view second) {
    const auto found = places.find({first, second});
    return found == places.end() ? ExpressionPlaces() : ExpressionPlaces(found->second);
}
WordSet build_determiners() { return set_of(DETERMINERS); }
WordSet build_function_words() { return set_of(FUNCTION_WORDS); }

constinit const Lazy<ExpressionIndex> EXPRESSIONS{&build_expressions};
constinit const Lazy<WordSet> DETERMINER_SET{&build_determiners};
constinit const Lazy<WordSet> FUNCTION_WORD_SET{&build_function_words};

WordSet build_quantity_words() { return set_of(QUANTITY_WORDS); }
WordSet build_street_words() { return set_of(STREET_WORDS); }
WordSet build_code_words() { return set_of(CODE_WORDS); }
WordSet build_after_clock() { return set_of(AFTER_CLOCK); }
WordSet build_fillers() { return set_of(FILLERS); }
constinit const Lazy<WordSet> QUANTITY_WORD_SET{&build_quantity_words};
constinit const Lazy<WordSet> STREET_WORD_SET{&build_street_words};
constinit const Lazy<WordSet> CODE_WORD_SET{&build_code_words};
constinit const Lazy<WordSet> AFTER_CLOCK_SET{&build_after_clock};
constinit const Lazy<WordSet> FILLER_SET{&build_fillers};

template <size_t N>
bool among(const std::string_view (&words)[N], std::string_view word) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

}  // namespace

const SpanWords::Expressions& fixed_expressions() { return EXPRESSIONS->expressions; }

ExpressionPlaces expressions_going_on(std::string_view word, std::string_view next) {
    return places_of(EXPRESSIONS->going_on, word, next);
}

ExpressionPlaces expressions_ending(std::string_view previous, std::string_view word) {
    return places_of(EXPRESSIONS->ending, previous, word);
}

bool is_determiner(std::string_view word) { return DETERMINER_SET->contains(word); }

bool is_function_word(std::string_view word) { return FUNCTION_WORD_SET->contains(word); }

bool is_time_context(std::string_view word) { return among(TIME_CONTEXT, word); }

bool is_clock_context(std::string_view word) { return among(CLOCK_CONTEXT, word); }

bool is_year_or_clock_context(std::string_view word) { return among(YEAR_OR_CLOCK_CONTEXT, word); }

bool prices_what_follows(std::string_view before, std::string_view two_before) {
    if (among(PRICING_WORDS, before)) return true;
    if (among(PRICED_PERSONS, before)) return among(PRICING_WORDS, two_before);
    // "the price is", "the total was", "prices are", "a fee of".
    if (before == "is" || before == "was" || before == "are" || before == "were" || before == "of")
        return among(PRICE_NOUNS, two_before);
    if (before == "at") return among(PRICING_BEFORE_AT, two_before);
    if (before == "to") return among(PRICING_BEFORE_TO, two_before);
    if (before == "for") return among(PRICING_BEFORE_FOR, two_before);
    return false;
}

bool prices_what_precedes(std::string_view next, std::string_view two_after) {
    if (next == "each" || next == "apiece") return true;
    if (next == "a") return two_after == "head" || two_after == "piece" || two_after == "pop";
    if (next == "per")
        return two_after == "person" || two_after == "head" || two_after == "item" || two_after == "piece";
    return false;
}

bool is_street_word(std::string_view word) { return STREET_WORD_SET->contains(word); }

bool moves_a_time(std::string_view word) { return among(MOVING_VERBS, word); }

bool sets_a_time(std::string_view word) { return among(SETTING_VERBS, word); }

bool is_time_zone(std::string_view word) { return word.size() >= 3 && word.size() <= 4 && among(TIME_ZONES, word); }

bool takes_code(std::string_view word) { return CODE_WORD_SET->contains(word); }

bool is_filler(std::string_view word) { return !word.empty() && FILLER_SET->contains(word); }

bool approximates(std::string_view word) { return among(APPROXIMATIONS, word); }

bool keeps_clock(std::string_view word) { return AFTER_CLOCK_SET->contains(word); }

bool begins_clause(std::string_view word) { return among(CLAUSE_STARTS, word); }

bool joins_clauses(std::string_view word) { return among(CLAUSE_JOINS, word); }

bool is_story_time(std::string_view word) { return among(STORY_TIMES, word); }

bool starts_with_time_marker(std::span<const std::string_view> words) {
    const auto at = [&words](size_t i) { return i < words.size() ? words[i] : std::string_view(); };
    if (among(TIME_MARKERS, at(0)) || is_time_zone(at(0))) return true;
    if ((at(0) == "a" || at(0) == "p") && at(1) == "m") return true;
    const bool partOfDay = at(1) == "morning" || at(1) == "afternoon" || at(1) == "evening";
    if ((at(0) == "this" && partOfDay) || (at(0) == "at" && at(1) == "night")) return true;
    return at(0) == "in" && at(1) == "the" && (at(2) == "morning" || at(2) == "afternoon" || at(2) == "evening");
}

bool is_time_marker(std::span<const std::string_view> words) {
    if (words.empty() || !starts_with_time_marker(words)) return false;
    // The marker's own length: one word, or "a m", "p m", "this morning", "at night", or "in the
    // morning".
    const size_t length = among(TIME_MARKERS, words[0]) || is_time_zone(words[0]) ? 1 : words[0] == "in" ? 3 : 2;
    return words.size() == length;
}

bool is_quantity_word(std::string_view word) { return QUANTITY_WORD_SET->contains(word); }

}  // namespace veve::itn::en::phrases
