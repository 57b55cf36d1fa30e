#!/usr/bin/python3
"""Writes an English lexicon cache from Debian's CMU dictionary (festlex-cmu's cmudict-0.4.out),
its ARPAbet phones turned into the Kokoro engine's symbols, and the vocabulary of those symbols.

usage: make_cmu_lexicon.py OUTPUT_FOLDER

Written:
- "us_lexicon_cache.json": "lower" maps each word to one token per symbol (a stress mark before
  a stressed syllable); "caseSensitive" maps each capital letter to the name of its letter;
- "vocab.json": every symbol the table produces, the letters a-z, "'" and the punctuation
  ",.!?;:" with ids from 1; "ʔ" (a symbol the table never produces) is left out of it on purpose
  and appears once in "lower" as "zzglottal", so that filtering has something to drop.
"""
import json
import os
import re
import sys

SOURCE = "/usr/share/festival/dicts/cmu/cmudict-0.4.out"

# ARPAbet (lower case, as festival writes it) to Kokoro's symbols. Diphthongs are the engine's
# single capital symbols.
ARPABET = {
    "aa": "ɑ", "ae": "æ", "ah": "ʌ", "ax": "ə", "ao": "ɔ", "aw": "W", "ay": "I", "eh": "ɛ",
    "er": "ɜɹ", "ey": "A", "ih": "ɪ", "iy": "i", "ow": "O", "oy": "Y", "uh": "ʊ", "uw": "u",
    "b": "b", "ch": "ʧ", "d": "d", "dh": "ð", "f": "f", "g": "ɡ", "hh": "h", "jh": "ʤ", "k": "k",
    "l": "l", "m": "m", "n": "n", "ng": "ŋ", "p": "p", "r": "ɹ", "s": "s", "sh": "ʃ", "t": "t",
    "th": "θ", "v": "v", "w": "w", "y": "j", "z": "z", "zh": "ʒ",
}
STRESS = {"1": "ˈ", "2": "ˌ"}
ENTRY = re.compile(r'^\("((?:[^"\\]|\\.)*)" [^ ]+ \((.*)\)\)$')
SYLLABLE = re.compile(r"\(\(([^()]*)\) (\d)\)")


def tokens(syllables):
    out = []
    for phones, stress in SYLLABLE.findall(syllables):
        if stress in STRESS:
            out.append(STRESS[stress])
        for phone in phones.split():
            out.extend(ARPABET[phone])
    return out


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lower = {}
    letters = {}
    with open(SOURCE, encoding="latin-1") as source:
        for line in source:
            match = ENTRY.match(line.strip())
            if not match:
                continue
            word = match.group(1)
            # A letter's name is its noun entry ("a" as a determiner is a schwa).
            if len(word) == 1 and line.split()[1] == "n" and word not in letters:
                letters[word] = tokens(match.group(2))
            if word in lower or not re.fullmatch(r"[a-z][a-z']*", word):
                continue
            lower[word] = tokens(match.group(2))
    case_sensitive = {letter.upper(): letters.get(letter, lower[letter]) for letter in "abcdefghijklmnopqrstuvwxyz"}
    lower["zzglottal"] = ["ʔ"]
    symbols = sorted({token for entry in lower.values() for token in entry} - {"ʔ"})
    symbols += [c for c in "abcdefghijklmnopqrstuvwxyz'" if c not in symbols] + list(",.!?;:")
    vocab = {symbol: index + 1 for index, symbol in enumerate(symbols)}
    with open(os.path.join(out, "vocab.json"), "w", encoding="utf-8") as handle:
        json.dump(vocab, handle, ensure_ascii=False)
    with open(os.path.join(out, "us_lexicon_cache.json"), "w", encoding="utf-8") as handle:
        json.dump({"lower": lower, "caseSensitive": case_sensitive}, handle, ensure_ascii=False)


if __name__ == "__main__":
    main()
