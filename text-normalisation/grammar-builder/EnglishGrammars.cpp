#include "EnglishGrammars.h"

#include "Alphabet.h"
#include "EnglishNumbers.h"
#include "EnglishTokens.h"
#include "NameGrammars.h"
#include "SpokenFields.h"

namespace veve::grammars::en {
namespace {

// Whole numbers below 10^21 (seven groups of three); amounts of money within the signed 64-bit
// range the money class reads, kept below 10^18 (six groups).
constexpr int WHOLE_GROUPS = 7;
constexpr int AMOUNT_GROUPS = 6;

// What each token costs: a reading that claims more of the text in one token is cheaper than
// the tokens it replaces (every token costs between 0.5 and 1), and of two readings of the same
// text the one whose class the rule-based chain asks first is cheaper.
constexpr float MONEY = 0.50f, MEASURE = 0.55f, DATE = 0.60f, TIME = 0.65f, ORDINAL = 0.70f, DECIMAL = 0.75f,
                CARDINAL = 0.80f, NAME = 1.0f;

}  // namespace

Fst classify() {
    const std::vector<Fst> words{costing(word_name_token(), NAME), costing(money_token(), MONEY),
                                 costing(measure_token(), MEASURE), costing(date_token(), DATE),
                                 costing(time_token(), TIME),       costing(ordinal_token(), ORDINAL),
                                 costing(decimal_token(), DECIMAL), costing(cardinal_token(), CARDINAL)};
    std::vector<Fst> followers;
    for (const std::string_view follower : {"x", "X", "by"})
        followers.push_back(costing(group("tokens", text_field("name", accept(follower))), NAME));
    return classify_of(words, {costing(inch_token(), MEASURE)}, followers);
}

Fst verbalize() {
    const std::vector<Speaker> speakers{
        {"integer", value_words(And::with, WHOLE_GROUPS)}, {"plain", value_words(And::without, WHOLE_GROUPS)},
        {"digits", digit_words()},                         {"amount", amount_words(AMOUNT_GROUPS)},
        {"year", year_words()},                            {"decade", decade_words()},
        {"day", day_words()},                              {"clock", clock_words(true)},
        {"clock_marked", clock_words(false)},              {"ordinal", ordinal_words(WHOLE_GROUPS)},
    };
    Fst fields = verbalize_fields({"money", "measure", "date", "time", "ordinal", "decimal", "cardinal"}, speakers);
    // A date written year first is said month, day, year: its fields come in the order written,
    // and the driver tries their orderings until this one reads.
    const auto said = [&](std::string_view field) {
        for (const Speaker& speaker : speakers)
            if (speaker.field == field) return then({read_text_field(field, speaker.spell), insert(" ")});
        return then({read_text_field(field, copy_value()), insert(" ")});
    };
    Fst yearFirst = verbalize_of({read_group("year_first_date", then({said("w"), said("day"), said("year")}))});
    Fst fst = either({fields, yearFirst});
    optimize(fst);
    return fst;
}

Fst postprocess() { return identity(); }

}  // namespace veve::grammars::en
