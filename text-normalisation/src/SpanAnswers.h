#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veve {

// What the sentence search was answered for the span texts it has asked in one text, so that a
// text that says the same span again and again (a run of one word or one mark) has each span
// text read once, not once per start. Each span text has up to 64 slots, one per link of a chain
// (or a few for a whole chain); a slot is not asked yet, declined, or answered. Only answers that
// depend on nothing but the span text may be kept here. The span texts are kept in a table of a
// fixed number of places, four to each hash; a text whose four places are all held takes over
// the one held longest. So a text of spans each said once costs a hash and a copy per span, and
// the table allocates nothing once its places have held texts of their size.
class SpanAnswers {
public:
    static constexpr size_t SLOTS = 64;

    // What is known of one span text.
    class Known {
    public:
        bool asked(size_t slot) const { return (asked_ >> slot & 1) != 0; }
        // The slot's answer, or null when it declined; only for a slot asked.
        const std::string* answer(size_t slot) const;
        void keep(size_t slot, const std::optional<std::string>& answer);

    private:
        friend class SpanAnswers;
        std::string span_;
        uint64_t asked_ = 0;
        std::vector<std::pair<size_t, std::string>> answers_;  // rare: most spans are declined
    };

    // Places enough for the spans of a text of that many tokens, up to a few thousand.
    explicit SpanAnswers(size_t tokens);

    // The record of the span text (never empty), new and empty when it was not asked yet or lost
    // its place. Valid until the next call.
    Known& of(std::string_view span);

private:
    std::vector<Known> places_;
    std::vector<uint8_t> oldest_;  // per four places, the one held longest
};

}  // namespace veve
