#pragma once

namespace platform::naturallanguage {

// The lexical class of a word. Link Grammar tells nouns, verbs, adjectives and adverbs apart;
// every other class it gives is otherWord.
enum class NLTag { noun, verb, adjective, adverb, otherWord };

}  // namespace platform::naturallanguage
