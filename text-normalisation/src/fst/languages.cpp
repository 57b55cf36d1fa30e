#include "fst/languages.h"

#include "fst/driver/normalize.h"
#include "fst/driver/sentences.h"
#include "tn/de/context.h"
#include "tn/en/context.h"
#include "tn/es/context.h"
#include "tn/fr/context.h"

namespace veve::fst {
namespace {

constexpr std::string_view SPACE = " ";

std::string run(const EmbeddedGrammar& classify, const EmbeddedGrammar& verbalize, const EmbeddedGrammar* post,
                std::string_view text, std::string_view joiner, tn::ContextRules context = nullptr) {
    const Grammar& c = classify.get();
    const Grammar& v = verbalize.get();
    const Grammar* p = post ? &post->get() : nullptr;
    // Sentence by sentence, so the work on a long text is that of its sentences.
    const std::vector<std::string_view> sentences = driver::sentences(text);
    std::string spoken;
    for (size_t i = 0; i < sentences.size(); ++i) {
        const std::string said = driver::normalize(c, v, p, sentences[i], joiner, context);
        if (!spoken.empty() && !said.empty() && driver::spaced_apart(sentences[i - 1], sentences[i])) spoken += ' ';
        spoken += said;
    }
    return spoken;
}

}  // namespace

namespace de {
constinit const EmbeddedGrammar CLASSIFY{"de_classify.fst"}, VERBALIZE{"de_verbalize.fst"};
std::string normalize(std::string_view text) {
    return run(CLASSIFY, VERBALIZE, nullptr, text, SPACE, &tn::de::context::say_in_context);
}
}  // namespace de

namespace en {
constinit const EmbeddedGrammar CLASSIFY{"en_classify.fst"}, VERBALIZE{"en_verbalize.fst"},
    POST{"en_postprocess.fst"};
std::string normalize(std::string_view text) {
    return run(CLASSIFY, VERBALIZE, &POST, text, SPACE, &tn::en::context::say_in_context);
}
}  // namespace en

namespace es {
constinit const EmbeddedGrammar CLASSIFY{"es_classify.fst"}, VERBALIZE{"es_verbalize.fst"};
std::string normalize(std::string_view text) {
    return run(CLASSIFY, VERBALIZE, nullptr, text, SPACE, &tn::es::context::say_in_context);
}
}  // namespace es

namespace fr {
constinit const EmbeddedGrammar CLASSIFY{"fr_classify.fst"}, VERBALIZE{"fr_verbalize.fst"};
std::string normalize(std::string_view text) {
    return run(CLASSIFY, VERBALIZE, nullptr, text, SPACE, &tn::fr::context::say_in_context);
}
}  // namespace fr

namespace hi {
constinit const EmbeddedGrammar CLASSIFY{"hi_classify.fst"}, VERBALIZE{"hi_verbalize.fst"},
    POST{"hi_postprocess.fst"};
std::string normalize(std::string_view text) { return run(CLASSIFY, VERBALIZE, &POST, text, SPACE); }
}  // namespace hi

namespace ja {
constinit const EmbeddedGrammar CLASSIFY{"ja_classify.fst"}, VERBALIZE{"ja_verbalize.fst"};
std::string normalize(std::string_view text) { return run(CLASSIFY, VERBALIZE, nullptr, text, {}); }
}  // namespace ja

namespace zh {
constinit const EmbeddedGrammar CLASSIFY{"zh_classify.fst"}, VERBALIZE{"zh_verbalize.fst"};
std::string normalize(std::string_view text) { return run(CLASSIFY, VERBALIZE, nullptr, text, {}); }
}  // namespace zh

std::array<const EmbeddedGrammar*, 16> all_embedded_grammars() {
    return {&de::CLASSIFY, &de::VERBALIZE, &en::CLASSIFY, &en::VERBALIZE, &en::POST,     &es::CLASSIFY,
            &es::VERBALIZE, &fr::CLASSIFY, &fr::VERBALIZE, &hi::CLASSIFY, &hi::VERBALIZE, &hi::POST,
            &ja::CLASSIFY, &ja::VERBALIZE, &zh::CLASSIFY, &zh::VERBALIZE};
}

}  // namespace veve::fst
