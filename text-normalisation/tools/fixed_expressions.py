#!/usr/bin/python3
"""Writes the English fixed expressions whose number words count nothing, as a C++ source.

    fixed_expressions.py <output.cpp> <own list> <wordnet folder> <gcide.dict.dz> <dictd folder>

The own list holds one expression a line ("#" starts a comment). From WordNet's index files
(index.noun, index.verb, index.adj, index.adv) come the multiword entries that hold a number word,
less those that are numbers or count, measure or date something: entries of number words alone
("one hundred", "a thousand and one"), entries with a unit, a counted noun or a month ("two
times", "fifty percent", "two weeks", "bits per second", "first of may"), an ordinal and one noun
("first floor", "second half": a rank the sentence writes in digits), a clock ("four o'clock"), and the few listed below
that count in everyday speech. Entries with a number word more than seven words from one of their
ends are left out (the sentence rules look at most seven words to each side of a number), and so
are those with two number words side by side.

From the GNU Collaborative International Dictionary of English (its dictd file) come the phrases
its entries define ("{At first hand}, from the first or original source", "{To play second
fiddle}"), read as said: without the "to" of a verb, the brackets around a word taken away. Under
the same rules as WordNet's, and less the phrases of a field of knowledge (marked "(Mus.)",
"(Geom.)", not "(Colloq.)" or "(Fig.)"), those with a number word before a plural noun, which
count it ("space of three dimensions"), and those of two words one of which is a function word
("at one", "in two"), which ordinary counting says too.

From FreeDict's English-to-other-language dictionaries come their English headwords with a number
word: every one of those made from Wiktionary (English-Finnish, English-Japanese: its idioms,
proverbs and set phrases, "cast the first stone", "third time's a charm"), less its numerals, and
those of the one made from Ding (English-German) that carry a label of figurative, proverbial or
colloquial use, as Ding lists example sentences as headwords too. A headword is read as said: a
verb's "be" or "to" taken away, cut at a placeholder ("give sb. the third degree"), "one's" and
"oneself" said as each possessive and reflexive ("stand on your own two feet"). Under the rules of
WordNet's entries, and less the phrases of two words (a number word and one other is the shape of
a count: "one more", "number two") but Ding's compounds with a label of use ("two-bit", "two-faced":
the hyphen makes one word of them), with a decade ("the nineteen forties") or with two number
words joined by "or", "and", "to" or "by" ("nine to five", "two by four").
"""

import gzip
import re

import pathlib
import sys

ONES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
        "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"]
TENS = ["twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]
SCALES = ["hundred", "thousand", "million", "billion", "trillion"]
ORDINALS = ["first", "second", "third", "fourth", "fifth", "sixth", "seventh", "eighth", "ninth", "tenth",
            "eleventh", "twelfth", "thirteenth", "twentieth", "hundredth", "thousandth", "millionth"]
NUMBER_WORDS = set(ONES + TENS + SCALES + ORDINALS)
COUNTED = {"time", "times", "percent", "dollar", "dollars", "bill", "week", "weeks", "year", "years", "old",
           "dozen", "per", "night", "nights", "day", "days", "hour", "hours", "minute", "minutes", "part", "power",
           "iron", "wood", "deck", "floor", "base", "baseman", "sacker", "gear", "half", "quarter", "period",
           "trimester", "balcony", "cousin", "mortgage", "reading", "moment", "derivative", "harmonic", "note",
           "o'clock", "noon"}
MONTHS = {"january", "february", "march", "april", "may", "june", "july", "august", "september", "october",
          "november", "december"}
# Entries that count in everyday speech: "a table for one", "in two ways", "zero point five", "we're
# going for one night", "they have more than one car", a phrasebook's order ("two beers please"),
# and a date ("on friday the thirteenth").
COUNTING = {"for one", "in two ways", "one c", "zero point", "zero in", "in one case", "for each one",
            "to each one", "from each one", "one percent", "two kettle", "great hundred", "long hundred",
            "going for one", "have more than one", "two beers please", "friday the thirteenth"}
REACH = 7


def too_long(words):
    """Whether a number word of the entry has more than REACH words before or after it in the
    entry: the sentence rules look at most that far to each side of a number."""
    return any(word in NUMBER_WORDS and (i > REACH or len(words) - 1 - i > REACH) for i, word in enumerate(words))


def numbers_side_by_side(words):
    """Whether two number words stand next to each other ("twenty two rifle"): the sentence reads
    such words as one number, and its rules look no further for an expression there."""
    return any(a in NUMBER_WORDS and b in NUMBER_WORDS for a, b in zip(words, words[1:]))


def number_with_apostrophe(words):
    """Whether a number word carries an apostrophe ("one's"): the sentence reads its number word
    as a token of its own, so such an entry could never be matched whole."""
    return any("'" in word and word.split("'")[0] in NUMBER_WORDS for word in words)


def fixed(words):
    if len(words) < 2 or too_long(words) or not any(word in NUMBER_WORDS for word in words):
        return False
    if number_with_apostrophe(words) or numbers_side_by_side(words):
        return False
    if all(word in NUMBER_WORDS or word in ("and", "a") for word in words):
        return False
    if any(word in COUNTED or word in MONTHS for word in words):
        return False
    if len(words) == 2 and words[0] in ORDINALS:
        return False
    return " ".join(words) not in COUNTING


# Labels of a GCIDE phrase that say everyday speech rather than a field of knowledge.
EVERYDAY_LABELS = {"Colloq.", "Fig.", "Slang", "Prov.", "Colloq. U.S.", "Slang, U.S.", "Colloq. & Fig."}
FUNCTION_WORDS = {"a", "an", "the", "of", "to", "in", "on", "at", "by", "for", "with", "from", "after", "before",
                  "all", "ever", "is", "and", "or", "as", "into"}


def gcide_phrases(path):
    """The phrases with a number word that the dictionary's entries define, as said."""
    text = gzip.open(path).read().decode("utf-8", "replace")
    phrases = []
    for match in re.finditer(r"\n   \{([^{}\n]+)\}( \(([^)]*)\))?", text):
        label = match.group(3)
        if label and label not in EVERYDAY_LABELS:
            continue
        said = re.sub(r"^to ", "", match.group(1).strip().lower()).replace("(", "").replace(")", "")
        if not re.fullmatch(r"[a-z' ]+", said):
            continue
        words = said.split()
        if not fixed(words):
            continue
        counted = any(a in NUMBER_WORDS and b.endswith("s") and not b.endswith("ss") for a, b in zip(words, words[1:]))
        if counted or (len(words) == 2 and any(word in FUNCTION_WORDS for word in words)):
            continue
        # "one or two questions" is a vague count only before a plural noun: the sentence rules
        # tell it, not the table.
        if any(a in NUMBER_WORDS and b in ("or", "and") and c in NUMBER_WORDS for a, b, c in zip(words, words[1:], words[2:])):
            continue
        phrases.append(" ".join(words))
    return sorted(set(phrases))


# The FreeDict dictionaries whose English headwords are read, and the package of each. Those made
# from Wiktionary list its idioms, proverbs and set phrases as headwords with their part of speech
# ("cast the first stone <v>", "third time's a charm <proverb>"); the one made from Ding's
# German-English dictionary (eng-deu) lists phrases and example sentences alike, and marks its
# idioms with a label of use ("[fig.]", "[übtr.]", "[Sprw.]", "[coll.]").
WIKTIONARY = {"freedict-eng-fin": "dict-freedict-eng-fin", "freedict-eng-jpn": "dict-freedict-eng-jpn"}
DING = {"freedict-eng-deu": "dict-freedict-eng-deu"}
# Ding's labels of a figurative, proverbial or everyday use (its German side says "übtr.", "Sprw.",
# "ugs." for the same).
DING_LABELS = {"fig.", "übtr.", "Sprw.", "prov.", "coll.", "ugs.", "slang", "humor."}
# Placeholders of a headword, which stand for any words: a phrase is cut there.
PLACEHOLDERS = {"sb", "sth", "sb's", "sth's", "somebody", "something", "someone", "somebody's", "someone's",
                "something's", "sb.", "sth."}
# "one's" and "oneself" of a headword stand for the possessive or reflexive of the speaker's
# sentence: each is said as every one of these.
POSSESSIVES = ["my", "your", "his", "her", "our", "their"]
REFLEXIVES = ["myself", "yourself", "himself", "herself", "ourselves", "themselves"]
DECADES = {ten[:-1] + "ies" for ten in TENS} | {"tens", "teens"}
BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def dictd_entries(folder, name, package):
    """The entries of a dictd dictionary (its .index and .dict.dz files), as text, in the order of
    its index."""
    index, data = folder / f"{name}.index", folder / f"{name}.dict.dz"
    if not index.is_file() or not data.is_file():
        sys.exit(f"fixed_expressions.py: {data} is missing (Debian's {package}, scripts/packages.txt)")

    def number(text):
        value = 0
        for c in text:
            value = value * 64 + BASE64.index(c)
        return value

    text = gzip.open(data).read()
    for line in index.read_text(encoding="utf-8").splitlines():
        fields = line.split("\t")
        if len(fields) != 3 or fields[0].startswith("00database"):
            continue
        start, length = number(fields[1]), number(fields[2])
        yield text[start:start + length].decode("utf-8", "replace")


def said_forms(headword):
    """The word lists a headword is said as: lower case, without its closing mark or a verb's "be",
    cut at a placeholder (the part holding a number word kept), "one's" and "oneself" said as each
    possessive or reflexive."""
    text = headword.lower().replace("\u2019", "'").replace("`", "'").strip().rstrip(".!?")
    words = re.sub(r"[-,;:]", " ", text).split()
    if words[:1] == ["be"] or words[:1] == ["to"]:
        words = words[1:]
    parts, part = [], []
    for word in words:
        if word in PLACEHOLDERS:
            parts.append(part)
            part = []
        else:
            part.append(word)
    parts.append(part)
    forms = []
    for part in parts:
        if not any(word in NUMBER_WORDS for word in part):
            continue
        variants = [part]
        for placeholder, said in (("one's", POSSESSIVES), ("oneself", REFLEXIVES)):
            if placeholder in part:
                variants = [[s if word == placeholder else word for word in v] for v in variants for s in said]
        forms.extend(variants)
    return forms


def spoken_phrase(words, compound=False):
    """Whether a dictionary's phrase stays words in speech: three words or more (a number word and
    one other is the shape of a count, "one more", "number two", "two pair"), or two joined by a
    hyphen into one word of everyday use (`compound`: "two-bit", "two-faced"), all of them plain
    words, no decade ("the nineteen forties" is a date), no two number words joined by "or", "and",
    "to" or "by" (a choice, a range or a size: "one or two people", "nine to five", "two by four"),
    and the rules of fixed()."""
    if len(words) < (2 if compound else 3) or not all(re.fullmatch(r"[a-z']+", word) for word in words):
        return False
    if any(word in DECADES for word in words):
        return False
    if any(a in NUMBER_WORDS and b in ("or", "and", "to", "by") and c in NUMBER_WORDS
           for a, b, c in zip(words, words[1:], words[2:])):
        return False
    return fixed(words)


def freedict_phrases(folder):
    """The phrases with a number word of the FreeDict dictionaries' English headwords: every
    headword of the Wiktionary ones but a numeral, and the headwords of Ding's with a label of use."""
    phrases = []
    for name, package in {**WIKTIONARY, **DING}.items():
        for entry in dictd_entries(folder, name, package):
            first = entry.split("\n", 1)[0]
            headword = re.sub(r"\s*(/.*)?(<[^>]*>)?\s*$", "", first).strip()
            if not headword:
                continue
            if name in WIKTIONARY:
                part_of_speech = re.findall(r"<([^>]*)>\s*$", first)
                if part_of_speech and part_of_speech[0] == "numeral":
                    continue
            elif not set(re.findall(r"\[([^\]]*)\]", entry)) & DING_LABELS:
                continue
            # A compound Ding marks as figurative or colloquial ("two-bit [coll.]") names a kind,
            # where the same two words of Wiktionary's ("two-legged", "two-seater") count.
            compound = name in DING and re.fullmatch(r"[A-Za-z']+-[A-Za-z']+", headword) is not None
            for words in said_forms(headword):
                if spoken_phrase(words, compound):
                    phrases.append(" ".join(words))
    return sorted(set(phrases))


def main():
    output, own, wordnet = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    gcide, freedict = pathlib.Path(sys.argv[4]), pathlib.Path(sys.argv[5])
    if not gcide.is_file():
        sys.exit(f"fixed_expressions.py: {gcide} is missing (Debian's dict-gcide, scripts/packages.txt)")
    expressions = []
    for line in own.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        # Our own list may hold a number word with "'s" ("two's company"), which the sentence
        # matches as the whole word.
        apostrophe = any("'" in word and not (word.endswith("'s") and word[:-2] in NUMBER_WORDS) and
                         word.split("'")[0] in NUMBER_WORDS for word in words)
        if too_long(words) or apostrophe or numbers_side_by_side(words):
            sys.exit(f"fixed_expressions.py: \"{line}\" has a number word more than {REACH} words from one of "
                     "its ends, with an apostrophe or beside another, which the sentence does not match whole")
        expressions.append(" ".join(words))
    for part in ("noun", "verb", "adj", "adv"):
        index = wordnet / f"index.{part}"
        if not index.is_file():
            sys.exit(f"fixed_expressions.py: {index} is missing (Debian's wordnet-base, scripts/packages.txt)")
        for line in index.read_text(encoding="utf-8").splitlines():
            if not line or line.startswith(" "):
                continue
            lemma = line.split(" ", 1)[0]
            if "_" not in lemma:
                continue
            words = lemma.replace("-", "_").split("_")
            if all(word.isascii() for word in words) and fixed(words):
                expressions.append(" ".join(words))
    expressions.extend(gcide_phrases(gcide))
    expressions.extend(freedict_phrases(freedict))
    seen = set()
    unique = [e for e in expressions if not (e in seen or seen.add(e))]
    body = "\n".join(f'    "{e}",' for e in unique)
    text = f"""// Written by tools/fixed_expressions.py; do not edit.
#include "itn/en/fixed_expressions.h"

namespace veve::itn::en::phrases {{
namespace {{

constexpr std::string_view TABLE[] = {{
{body}
}};

}}  // namespace

std::span<const std::string_view> fixed_expression_table() {{ return TABLE; }}

}}  // namespace veve::itn::en::phrases
"""
    path = pathlib.Path(output)
    path.parent.mkdir(parents=True, exist_ok=True)
    if not path.is_file() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


main()
