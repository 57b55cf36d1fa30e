#pragma once

namespace platform::naturallanguage {

// What a tagger tags: only the lexical class of words (noun, verb, ...) is offered.
enum class NLTagScheme { lexicalClass };

}  // namespace platform::naturallanguage
