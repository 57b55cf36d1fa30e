#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veve {

// What the sentence search was answered for the span texts it has asked in one text, so that a
// text that says the same span again and again (a run of one word or one mark) has each span
// text read once, not once per start. Each span text has up to 64 slots, one per link of a chain
// (or one for a whole chain); a slot is not asked yet, declined, or answered. Only answers that
// depend on nothing but the span text may be kept here. Holds at most a few thousand span texts
// and forgets them all when full, so that a long text of spans each said once costs little.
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
        uint64_t asked_ = 0;
        std::vector<std::pair<size_t, std::string>> answers_;  // rare: most spans are declined
    };

    // The record of the span text, new and empty when it was not asked yet. Valid until the
    // next call.
    Known& of(std::string_view span);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, Known, Hash, std::equal_to<>> known_;
};

}  // namespace veve
