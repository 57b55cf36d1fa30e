#pragma once

#include "registry/ParserRegistry.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veve::testing {

// A registry whose every entry is a fake named after the module it stands for
// ("itn::en::ordinal", "tn::de::money", "itn::hi::date"; "custom_rules"). Each fake writes its
// name into the log when it is asked. A parser answers nothing and a pass returns its text
// unchanged, unless the test scripts an answer for that name. Copies of `parsers` share the log and the
// answers.
class RecordingParsers {
public:
    using Answer = std::function<std::optional<std::string>(std::string_view span)>;
    using Rewrite = std::function<std::string(std::string_view text)>;

    RecordingParsers();
    RecordingParsers(const RecordingParsers&) = delete;
    RecordingParsers& operator=(const RecordingParsers&) = delete;

    ParserRegistry parsers;

    void answer(const std::string& name, Answer answer);
    void answer(const std::string& name, std::string fixed);  // the same answer for every span
    void rewrite(const std::string& name, Rewrite rewrite);
    void remove(const std::string& name);  // empties that entry: a class not built
    void readNumber(NumberReader reader);  // the French reader's answer (empty: none)
    // Fakes the sentence forms of the German, Spanish and French classes too ("itn::es::cardinal
    // (in sentence)"); without them the sentence search asks each class's own parser.
    void fakeSentenceForms();

    // Names in the order they were asked, and what each was handed.
    std::vector<std::string> asked() const;
    std::vector<std::string> spansAskedOf(const std::string& name) const;
    void clearLog();

private:
    struct State {
        std::vector<std::pair<std::string, std::string>> log;
        std::map<std::string, Answer> answers;
        std::map<std::string, Rewrite> rewrites;
        NumberReader reader;
    };
    void fake(Parser& entry, const std::string& name);
    void fake(Pass& entry, const std::string& name);
    std::map<std::string, Parser*> entries_;
    std::map<std::string, Pass*> passEntries_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace veve::testing
