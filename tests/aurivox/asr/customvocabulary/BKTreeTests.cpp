/*
 * Checks the tree's shape and its search results, first on small vocabularies worked out by hand,
 * then against a plain scan over random ones. The probe reads the node array directly, where
 * children are stored as indices under their edit distance. Search results go through sorted(), so
 * the expectations do not depend on the order in which the tree is walked. The long-chain test
 * does its work on a thread with a small stack, to show that depth in the tree costs no call
 * depth.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "RescorerTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/bktree/BKTree.h"
#include "aurivox/shared/StringUtils.h"
#include "platform/foundation/Text.h"

namespace aurivox {

// The tests' view of the tree's shape.
struct BKTreeProbe {
    // The root is the first node of the array, so the tree must hold at least one term.
    static std::string rootText(const BKTree& tree) { return tree.nodes_.front().term.text; }
    // The keys of a node's children, and the term text under each.
    static std::vector<std::pair<int, std::string>> children(const BKTree& tree, const std::string& text) {
        std::vector<std::pair<int, std::string>> found;
        for (const auto& node : tree.nodes_) {
            // The text is matched with its letter case, which tells "book" from "Book". The loop
            // stops at the first match, so later nodes with the same text add nothing. An unknown
            // text and a leaf both give an empty list.
            if (node.term.text != text) continue;
            for (const auto& [key, child] : node.children) found.emplace_back(key, tree.nodes_[child].term.text);
            break;
        }
        return found;
    }
    // How many nodes the chain of key-0 children starting at the root holds, the root included.
    static std::size_t rootChainLength(const BKTree& tree) {
        std::size_t length = 1;
        // The length starts at 1 for the root and grows after each step down. For Same, same, SAME
        // it takes two steps and returns 3 at the node without a key-0 child.
        for (std::size_t at = 0;; ++length) {
            const auto next = tree.nodes_[at].children.find(0);
            if (next == tree.nodes_[at].children.end()) return length;
            at = next->second;
        }
    }
};

}  // namespace aurivox

using namespace aurivox;
using aurivox::testing::americanEnglishWords;

namespace {

std::vector<CustomVocabularyTerm> termsOf(const std::vector<std::string>& texts) {
    std::vector<CustomVocabularyTerm> terms;
    for (const auto& text : texts) terms.emplace_back(text);
    return terms;
}

// (text, distance) of every result, sorted.
std::vector<std::pair<std::string, int>> sorted(const std::vector<BKTree::SearchResult>& results) {
    std::vector<std::pair<std::string, int>> found;
    for (const auto& result : results) {
        // Checked here so that every test going through this helper also verifies the normalized
        // text of its results.
        EXPECT_EQ(result.normalizedText, result.term.textLowercased);
        found.emplace_back(result.term.text, result.distance);
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(BKTree, AnEmptyVocabularyHasNoRoot) {
    const BKTree tree({});
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(tree.termCount(), 0);
    EXPECT_TRUE(tree.search("anything", 3).empty());
    EXPECT_TRUE(tree.search("", 0).empty());
}

TEST(BKTree, FindsTermsWithinTheDistanceIgnoringLetterCase) {
    const BKTree tree(termsOf({"Kubernetes", "kubernetes", "Kubernetis", "KUBERNETES", "Docker", "kube"}));
    EXPECT_FALSE(tree.isEmpty());
    EXPECT_EQ(tree.termCount(), 6);
    using Found = std::vector<std::pair<std::string, int>>;
    // Query and terms are compared in lower case, so three spellings are at distance 0. The
    // expected lists are in byte order, where capitals come before small letters.
    EXPECT_EQ(sorted(tree.search("KuberNetes", 0)), (Found{{"KUBERNETES", 0}, {"Kubernetes", 0}, {"kubernetes", 0}}));
    EXPECT_EQ(sorted(tree.search("kubernetes", 1)),
              (Found{{"KUBERNETES", 0}, {"Kubernetes", 0}, {"Kubernetis", 1}, {"kubernetes", 0}}));
    EXPECT_EQ(sorted(tree.search("dokker", 1)), (Found{{"Docker", 1}}));
    // "dokkar" is two edits from "docker" (c to k, e to a), one more than the radius allows.
    EXPECT_TRUE(tree.search("dokkar", 1).empty());
    // A negative radius finds nothing, not even the exact match.
    EXPECT_TRUE(tree.search("kubernetes", -1).empty());
}

TEST(BKTree, IndexesNeitherAliasesNorComparisonForms) {
    const BKTree tree({CustomVocabularyTerm("Kubernetes", std::nullopt, std::vector<std::string>{"k8s"}),
                       CustomVocabularyTerm("Node.js")});
    // The alias would be an exact match if it were indexed; the term's own text is far more than
    // one edit away.
    EXPECT_TRUE(tree.search("k8s", 1).empty());
    // The full stop stays in the indexed text.
    const auto found = tree.search("nodejs", 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].normalizedText, "node.js");
    EXPECT_EQ(found[0].distance, 1);
}

TEST(BKTree, GroupsByDistanceInListOrderAndChainsDuplicates) {
    const BKTree tree(termsOf({"book", "Book", "back", "BOOK", "boot", "boo"}));
    EXPECT_EQ(BKTreeProbe::rootText(tree), "book");
    // back and boot under 2 and 1; boo, 1 from book, goes below boot (1 from it too).
    using Children = std::vector<std::pair<int, std::string>>;
    // A key holds one child. BOOK is 0 from book, where Book already has that key, so it moves
    // down and hangs below Book under 0 again. Duplicates thus form a chain, not a list of
    // siblings.
    EXPECT_EQ(BKTreeProbe::children(tree, "book"), (Children{{0, "Book"}, {1, "boot"}, {2, "back"}}));
    EXPECT_EQ(BKTreeProbe::children(tree, "Book"), (Children{{0, "BOOK"}}));
    EXPECT_TRUE(BKTreeProbe::children(tree, "BOOK").empty());
    EXPECT_EQ(BKTreeProbe::children(tree, "boot"), (Children{{1, "boo"}}));
    const BKTree three(termsOf({"Same", "same", "SAME"}));
    EXPECT_EQ(BKTreeProbe::rootChainLength(three), 3u);
}

// Runs `work` on a thread whose stack holds 256 KiB: a walk that recursed once per node of a
// long chain would overrun it.
void onSmallStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    // The ASSERT macros leave the function with a plain return, so this helper has to return void.
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // The thread receives a heap copy of the function through its void pointer. The unique_ptr on
    // the other side takes ownership and deletes it when the run ends.
    auto* call = new std::function<void()>(work);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(argument));
                      (*run)();
                      return nullptr;
                  },
                  call),
              0);
    pthread_attr_destroy(&attributes);
    // Waiting here means the work has finished with the locals it captured by reference before the
    // caller reads them.
    pthread_join(thread, nullptr);
}

TEST(BKTree, BuildsSearchesCopiesAndDropsALongChainOfDuplicates) {
    std::vector<CustomVocabularyTerm> terms;
    for (int i = 0; i < 50000; ++i) terms.emplace_back(i % 2 == 0 ? "Kubernetes" : "kubernetes");
    terms.emplace_back("Docker");
    // Plain counts carry the results out, since both trees are gone when the lambda returns. Their
    // destruction therefore runs on the small stack too, along with the build, the copy and the
    // searches.
    std::size_t chain = 0;
    std::size_t exact = 0;
    std::size_t near = 0;
    onSmallStack([&] {
        const BKTree tree(terms);
        chain = BKTreeProbe::rootChainLength(tree);
        const BKTree copy = tree;
        exact = copy.search("KUBERNETES", 0).size();
        near = tree.search("kubernetis", 1).size();
    });
    // All 50000 spellings share one lower-case text and sit on one chain. "kubernetis" is one edit
    // from it, so radius 1 reaches the whole chain and leaves Docker out.
    EXPECT_EQ(chain, 50000u);
    EXPECT_EQ(exact, 50000u);
    EXPECT_EQ(near, 50000u);
    const BKTree tree(terms);
    // Duplicates count as terms of their own: 50000 plus Docker.
    EXPECT_EQ(tree.termCount(), 50001);
    EXPECT_EQ(BKTreeProbe::children(tree, "Kubernetes").size(), 2u);  // the chain and Docker
}

// A word of the list with up to two random edits.
std::string edited(const std::string& word, std::mt19937& random) {
    std::vector<std::string> characters = platform::foundation::Text::characters(word);
    const int edits = std::uniform_int_distribution<int>(0, 2)(random);
    const std::string letters = "abcdefghijklmnopqrstuvwxyz\u00E9";
    for (int i = 0; i < edits; ++i) {
        // The position may equal the length, which is a valid place to insert but lies past the
        // last character. Erasing and replacing skip that position, so a word can end up with
        // fewer edits than were drawn.
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, characters.size())(random);
        const std::string letter(1, letters[std::uniform_int_distribution<std::size_t>(0, 25)(random)]);
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
            case 0: characters.insert(characters.begin() + static_cast<std::ptrdiff_t>(at), letter); break;
            case 1:
                if (at < characters.size()) characters.erase(characters.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            default:
                if (at < characters.size()) characters[at] = letter;
        }
    }
    std::string text;
    for (const auto& character : characters) text += character;
    return text;
}

TEST(BKTree, AgreesWithALinearScanOverRandomAmericanEnglishVocabularies) {
    const std::vector<std::string> words = americanEnglishWords();
    // Besides proving that a real list was loaded, this keeps words.size() - 1 below from wrapping
    // around on an empty list.
    ASSERT_GT(words.size(), 50000u);
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        // A fixed seed repeats the same vocabulary and queries from run to run, so a failure can
        // be reproduced from the seed in its message.
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
        std::vector<CustomVocabularyTerm> terms;
        for (int i = 0; i < 1500; ++i) {
            std::string text = words[pick(random)];
            // Every fiftieth term repeats the one before it in capitals, which forces duplicates
            // into the tree. At i = 0 there is no earlier term, so 29 of the 1500 are made this
            // way.
            if (i % 50 == 0 && !terms.empty()) text = platform::foundation::Text::uppercased(terms.back().text);
            terms.emplace_back(text);  // duplicates in other letter case, proper names, accented words
        }
        const BKTree tree(terms);
        for (int q = 0; q < 60; ++q) {
            const std::string query = edited(words[pick(random)], random);
            const std::string lowered = platform::foundation::Text::lowercased(query);
            // The radius cycles through 0, 1, 2 and 3, giving 15 queries of each per seed.
            const int radius = q % 4;
            std::vector<std::pair<std::string, int>> expected;
            for (const auto& term : terms) {
                // The scan measures lower-cased query against lower-cased term, matching a search
                // that ignores letter case.
                const int distance = StringUtils::levenshteinDistance(lowered, term.textLowercased);
                if (distance <= radius) expected.emplace_back(term.text, distance);
            }
            std::sort(expected.begin(), expected.end());
            // Both lists keep their duplicates, so a term that is lost or reported twice fails as
            // surely as a wrong distance.
            EXPECT_EQ(sorted(tree.search(query, radius)), expected) << "seed " << seed << ", " << query;
        }
    }
}

}  // namespace
