/*
 * Fills a parser registry with fakes that log each call and then give a scripted result, so that
 * tests can check which parsers were asked, in what order and with which text. The constructor
 * puts a fake under a name into each entry it covers; the tests then script results by that name,
 * run an operation on the registry and read the log back. All fakes share one state holding the
 * log and the scripts. They look their script up when called, so it may be set or replaced at any
 * time before the call.
 */
#include "RecordingParsers.h"

namespace veve::testing {

// The names given here are the keys for scripting and removing, and the strings that tests compare
// the log with, so each has to be unique. The sentence forms of the European parsers are not
// filled here; fakeSentenceForms does that.
RecordingParsers::RecordingParsers() {
    fake(parsers.custom_rules, "custom_rules");

    // A suffix in parentheses keeps entries of the same class apart, so that the log shows which
    // form was asked.
    fake(parsers.itn_en.whitelist, "itn::en::whitelist");
    fake(parsers.itn_en.whitelist_whole_phrase, "itn::en::whitelist (whole phrase)");
    fake(parsers.itn_en.punctuation, "itn::en::punctuation");
    fake(parsers.itn_en.word, "itn::en::word");
    fake(parsers.itn_en.time, "itn::en::time");
    fake(parsers.itn_en.date, "itn::en::date");
    fake(parsers.itn_en.money, "itn::en::money");
    fake(parsers.itn_en.measure, "itn::en::measure");
    fake(parsers.itn_en.decimal, "itn::en::decimal");
    fake(parsers.itn_en.telephone, "itn::en::telephone");
    fake(parsers.itn_en.electronic, "itn::en::electronic");
    fake(parsers.itn_en.fraction, "itn::en::fraction");
    fake(parsers.itn_en.ordinal, "itn::en::ordinal");
    fake(parsers.itn_en.cardinal, "itn::en::cardinal");
    fake(parsers.itn_en.cardinal_aviation, "itn::en::cardinal (aviation)");
    fake(parsers.itn_en.year_of_two_groups, "itn::en::date (two-group year)");
    fake(parsers.itn_en.telephone_in_sentence, "itn::en::telephone (sentence)");
    fake(parsers.itn_en.version, "itn::en::decimal (version)");
    fake(parsers.itn_en.time_in_sentence, "itn::en::time (sentence)");
    fake(parsers.itn_en.amount_without_currency, "itn::en::money (without currency)");
    fake(parsers.itn_en.count_and_measure, "itn::en::cardinal (count and measure)");
    fake(parsers.itn_en.house_number, "itn::en::cardinal (house number)");

    // German, Spanish and French share one struct, so one helper serves all three; the module
    // prefix keeps their names distinct, as in "itn::de::time" and "itn::fr::time".
    const auto european = [this](EuropeanInverseParsers& p, const std::string& module) {
        fake(p.whitelist, module + "::whitelist");
        fake(p.whitelist_whole_phrase, module + "::whitelist (whole phrase)");
        fake(p.punctuation, module + "::punctuation");
        fake(p.word, module + "::word");
        fake(p.time, module + "::time");
        fake(p.date, module + "::date");
        fake(p.money, module + "::money");
        fake(p.measure, module + "::measure");
        fake(p.electronic, module + "::electronic");
        fake(p.ordinal, module + "::ordinal");
        fake(p.fraction, module + "::fraction");
        fake(p.decimal, module + "::decimal");
        fake(p.cardinal, module + "::cardinal");
        fake(p.telephone, module + "::telephone");
    };
    european(parsers.itn_de, "itn::de");
    european(parsers.itn_es, "itn::es");
    european(parsers.itn_fr, "itn::fr");
    // This entry returns a number, not text, so neither form of fake fits and it does its own
    // logging. Without a reader it declines each word. It is not entered in the name maps, so
    // remove has no effect on it.
    parsers.itn_fr_words_to_number = [state = state_](std::string_view words) -> std::optional<int128> {
        state->log.emplace_back("itn::fr::cardinal::words_to_number", std::string(words));
        return state->reader ? state->reader(words) : std::nullopt;
    };

    // The inverse entries of Hindi, Japanese and Chinese are passes, which always return a text.
    // The type of the entry picks the matching overload of fake.
    fake(parsers.itn_hi.whitelist, "itn::hi::whitelist");
    fake(parsers.itn_hi.money, "itn::hi::money");
    fake(parsers.itn_hi.date, "itn::hi::date");
    fake(parsers.itn_hi.time, "itn::hi::time");
    fake(parsers.itn_hi.measure, "itn::hi::measure");
    fake(parsers.itn_hi.fraction, "itn::hi::fraction");
    fake(parsers.itn_hi.ordinal, "itn::hi::ordinal");
    fake(parsers.itn_hi.decimal, "itn::hi::decimal");
    fake(parsers.itn_hi.cardinal, "itn::hi::cardinal");
    fake(parsers.itn_hi.telephone, "itn::hi::telephone");
    fake(parsers.itn_hi.address, "itn::hi::address");
    fake(parsers.itn_ja.fraction, "itn::ja::fraction");
    fake(parsers.itn_ja.decimal, "itn::ja::decimal");
    fake(parsers.itn_ja.date, "itn::ja::date");
    fake(parsers.itn_ja.time, "itn::ja::time");
    fake(parsers.itn_ja.ordinal, "itn::ja::ordinal");
    fake(parsers.itn_ja.cardinal, "itn::ja::cardinal::replace_kanji_numbers");
    fake(parsers.itn_zh.whitelist, "itn::zh::whitelist");
    fake(parsers.itn_zh.money, "itn::zh::money");
    fake(parsers.itn_zh.fraction, "itn::zh::fraction");
    fake(parsers.itn_zh.time, "itn::zh::time");
    fake(parsers.itn_zh.decimal, "itn::zh::decimal");
    fake(parsers.itn_zh.date, "itn::zh::date");
    fake(parsers.itn_zh.ordinal, "itn::zh::ordinal");
    fake(parsers.itn_zh.cardinal, "itn::zh::cardinal::replace_zh_numbers");

    fake(parsers.tn_en.whitelist, "tn::en::whitelist");
    fake(parsers.tn_en.math, "tn::en::math");
    fake(parsers.tn_en.roman, "tn::en::roman");
    fake(parsers.tn_en.money, "tn::en::money");
    fake(parsers.tn_en.measure, "tn::en::measure");
    fake(parsers.tn_en.address, "tn::en::address");
    fake(parsers.tn_en.date, "tn::en::date");
    fake(parsers.tn_en.time, "tn::en::time");
    fake(parsers.tn_en.fraction, "tn::en::fraction");
    fake(parsers.tn_en.electronic, "tn::en::electronic");
    fake(parsers.tn_en.range, "tn::en::range");
    fake(parsers.tn_en.telephone, "tn::en::telephone");
    fake(parsers.tn_en.ordinal, "tn::en::ordinal");
    fake(parsers.tn_en.decimal, "tn::en::decimal");
    fake(parsers.tn_en.cardinal, "tn::en::cardinal");
    fake(parsers.tn_en.serial, "tn::en::serial");
    fake(parsers.tn_en.word, "tn::en::word");

    const auto speech = [this](SpeechParsers& p, const std::string& module) {
        fake(p.whitelist, module + "::whitelist");
        fake(p.money, module + "::money");
        fake(p.measure, module + "::measure");
        fake(p.date, module + "::date");
        fake(p.time, module + "::time");
        fake(p.electronic, module + "::electronic");
        fake(p.telephone, module + "::telephone");
        fake(p.ordinal, module + "::ordinal");
        fake(p.decimal, module + "::decimal");
        fake(p.cardinal, module + "::cardinal");
    };
    speech(parsers.tn_de, "tn::de");
    speech(parsers.tn_es, "tn::es");
    speech(parsers.tn_fr, "tn::fr");
    speech(parsers.tn_hi, "tn::hi");
    speech(parsers.tn_ja, "tn::ja");
    speech(parsers.tn_zh, "tn::zh");
}

// The map keeps a pointer to the entry itself, so that remove can empty it later; the pointer
// holds only as long as the registry stays where it is.
void RecordingParsers::fake(Parser& entry, const std::string& name) {
    entries_[name] = &entry;
    // The name is captured by value because callers often pass a temporary such as module +
    // "::time", which is gone by the time the parser is called.
    entry = [state = state_, name](std::string_view span) -> std::optional<std::string> {
        state->log.emplace_back(name, std::string(span));
        // The call is already in the log by now, so a parser that declines is recorded too.
        // Without a script it returns nullopt, which lets the chain go on.
        const auto found = state->answers.find(name);
        return found == state->answers.end() ? std::nullopt : found->second(span);
    };
}

void RecordingParsers::fake(Pass& entry, const std::string& name) {
    passEntries_[name] = &entry;
    entry = [state = state_, name](std::string_view text) -> std::string {
        state->log.emplace_back(name, std::string(text));
        const auto found = state->rewrites.find(name);
        // A pass cannot decline, so without a rewrite it hands its input on unchanged and the next
        // pass sees the same text.
        return found == state->rewrites.end() ? std::string(text) : found->second(text);
    };
}

// A later answer for the same name replaces the earlier one. The name must match the one given to
// fake exactly, since nothing here checks it.
void RecordingParsers::answer(const std::string& name, Answer answer) { state_->answers[name] = std::move(answer); }

// Each call returns a copy of the fixed text, so the parser gives it for any span and as often as
// it is asked.
void RecordingParsers::answer(const std::string& name, std::string fixed) {
    answer(name, [fixed = std::move(fixed)](std::string_view) -> std::optional<std::string> { return fixed; });
}

// Rewrites are kept apart from answers: this one serves the passes, and a script set with answer
// is not consulted by them.
void RecordingParsers::rewrite(const std::string& name, Rewrite rewrite) {
    state_->rewrites[name] = std::move(rewrite);
}

// Leaves the registry entry empty, as if the parser did not exist, so it logs nothing from then
// on. A name found in neither map changes nothing.
void RecordingParsers::remove(const std::string& name) {
    if (const auto found = entries_.find(name); found != entries_.end()) *found->second = nullptr;
    if (const auto found = passEntries_.find(name); found != passEntries_.end()) *found->second = nullptr;
}

void RecordingParsers::readNumber(NumberReader reader) { state_->reader = std::move(reader); }

// Tests opt in to these entries by calling this; until then they are as the registry starts out.
// The suffix keeps them apart from the plain forms, so "itn::de::word" and "itn::de::word (in
// sentence)" have separate scripts and log entries.
void RecordingParsers::fakeSentenceForms() {
    const auto european = [this](EuropeanInverseParsers& p, const std::string& module) {
        fake(p.word_in_sentence, module + "::word (in sentence)");
        fake(p.punctuation_in_sentence, module + "::punctuation (in sentence)");
        fake(p.measure_in_sentence, module + "::measure (in sentence)");
        fake(p.cardinal_in_sentence, module + "::cardinal (in sentence)");
        fake(p.telephone_in_sentence, module + "::telephone (in sentence)");
        fake(p.electronic_in_sentence, module + "::electronic (in sentence)");
    };
    european(parsers.itn_de, "itn::de");
    european(parsers.itn_es, "itn::es");
    european(parsers.itn_fr, "itn::fr");
}

// Names come in the order of the calls, repeated as often as the parser was asked.
std::vector<std::string> RecordingParsers::asked() const {
    std::vector<std::string> names;
    for (const auto& [name, span] : state_->log) names.push_back(name);
    return names;
}

// An empty result means that the parser was not asked since the log was last cleared. Names are
// compared whole, so a form with a suffix is not counted under the plain name.
std::vector<std::string> RecordingParsers::spansAskedOf(const std::string& name) const {
    std::vector<std::string> spans;
    for (const auto& [asked, span] : state_->log)
        if (asked == name) spans.push_back(span);
    return spans;
}

// Answers, rewrites and the number reader stay, so a test can run the next text with the same
// scripts.
void RecordingParsers::clearLog() { state_->log.clear(); }

}  // namespace veve::testing
