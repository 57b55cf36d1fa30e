/*
 * Builds the name and punctuation tokens and the grammars that split a whole text into tokens or
 * read tokens back. The classify_of variants differ only in what they allow as a run of word
 * tokens; classify_of_runs then places punctuation and white space around such runs. Costs on the
 * tokens decide between competing splits, the cheapest total winning.
 */
#include "NameGrammars.h"

#include "Alphabet.h"

namespace veve::grammars {

Fst name_token() { return group("tokens", text_field("name", plus(word_character()))); }

Fst word_name_token() {
    const Fst run = plus(word_character());
    const Fst marked = then({run, star(then({one_of(".,:-"), run}))});
    // A hyphen beside a digit is a minus or a range: "5-10", "x-5".
    const Fst any = star(byte_range(0x01, 0xFF));
    const Fst numeric = then({any, either({then({digit(), accept("-")}), then({accept("-"), digit()})}), any});
    // The marks pattern alone would accept "5-10", so texts with a hyphen next to a digit are
    // taken out again, while "rendez-vous" stays.
    return group("tokens", text_field("name", difference(marked, numeric)));
}

Fst punctuation_token() { return group("tokens", text_field("name", punctuation())); }

namespace {

Fst classify_of_runs(const Fst& wordRun) {
    const Fst mark = costing(punctuation_token(), 1.0f);
    const Fst gap = star(reads_only(white_space()));
    // Each further run needs a mark before it. As the gap may be empty, letting two runs follow
    // each other directly could cut a word in two. "(5)" is a mark, the run "5" and one more mark.
    const Fst afterMark = star(then({gap, mark, optional(then({gap, wordRun}))}));
    const Fst tokens = either({then({wordRun, afterMark}), then({mark, optional(then({gap, wordRun})), afterMark})});
    // Which stretch of white space is which follows from the text alone.
    Fst fst = either({gap, then({gap, tokens, gap})});
    optimize(fst);
    return fst;
}

}  // namespace

Fst classify_of(const std::vector<Fst>& words) {
    const Fst word = either(words);
    const Fst space = plus(reads_only(white_space()));
    // Two word tokens need white space between them, so no word or number is ever cut in two;
    // a punctuation mark may touch its neighbours ("(5)").
    return classify_of_runs(then({word, star(then({space, word}))}));
}

Fst classify_of(const std::vector<Fst>& words, const std::vector<Fst>& guarded, const std::vector<Fst>& followers) {
    const Fst space = plus(reads_only(white_space()));
    const Fst guard = either(guarded);
    const Fst word = either({either(words), then({guard, space, either(followers)})});
    // A guarded token is followed by a follower or closes the run, and a run may also be a single
    // guarded token.
    return classify_of_runs(either({then({word, star(then({space, word})), optional(then({space, guard}))}), guard}));
}

Fst classify_of_leading(const std::vector<Fst>& words, const std::vector<Fst>& leading) {
    const Fst space = plus(reads_only(white_space()));
    const Fst sameLine = plus(reads_only(one_of(" \t")));
    const Fst word = either(words);
    // Leading tokens may pile up, but a word token must close the chain, and only spaces or tabs
    // may stand between them. Separate units may be divided by line breaks.
    const Fst unit = either({word, then({plus(then({either(leading), sameLine})), word})});
    return classify_of_runs(then({unit, star(then({space, unit}))}));
}

Fst character_classify() {
    const Fst character = difference(utf8_character(), white_space());
    const Fst spaces = then({reads_only(plus(white_space())), insert(" ")});
    // A run of white space could also be split into several tokens, but one token costs 1 and two
    // cost 2, so the whole run wins.
    const Fst token = either({costing(group("tokens", text_field("name", character)), 1.0f),
                              costing(group("tokens", text_field("name", spaces)), 1.0f)});
    Fst fst = star(token);
    optimize(fst);
    return fst;
}

Fst read_name() { return read_text_field("name", copy_value()); }

Fst verbalize_of(const std::vector<Fst>& bodies) {
    // The bodies are alternatives inside a single group, so the grammar reads one token at a time.
    Fst fst = read_group("tokens", either(bodies));
    optimize(fst);
    return fst;
}

Fst identity() {
    Fst fst = copy_text();
    optimize(fst);
    return fst;
}

}  // namespace veve::grammars
