#!/usr/bin/python3
"""Writes the TarnTTS pronunciation lexicon into the speech package's resource folder.

usage: make_tarntts_lexicon.py WORD_LIST OVERRIDES OUTPUT

WORD_LIST is Debian's wamerican list (/usr/share/dict/american-english), one word per line. Its
plain words (ASCII letters and apostrophes, without the "'s" possessives, which the converter
reads from their stems) are phonemised by espeak-ng's en-us voice in IPA, stress marks before the
stressed vowel as in "dˈɑːɹt", in a few batches of one word per line. OVERRIDES is a hand-written
tab-separated file of rows in the lexicon's own format (word, mid, final, unstr, vowel, pause,
start, rvar); its rows come after espeak-ng's and so win over them. The lexicon is written as one
raw DEFLATE stream (no zlib header) of UTF-8 lines "<word>\t<mid>[\t<variants>]\n".

espeak-ng reads each input line as a clause of its own and writes one line for it; the batches
are checked for that (as many lines out as words in, none empty) and a sample of words is spoken
once more one at a time and must come out the same, so a shifted line fails the build instead of
giving every later word its neighbour's pronunciation.
"""
import os
import re
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor

ESPEAK = ["espeak-ng", "-q", "--ipa", "-v", "en-us"]
PLAIN_WORD = re.compile(r"[A-Za-z][A-Za-z']*\Z")
# Words spoken alone again to check the batches' alignment.
SAMPLE_EVERY = 2500


def plain_words(path):
    seen = set()
    words = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            word = line.rstrip("\n")
            if not PLAIN_WORD.match(word) or word.endswith("'s") or word in seen:
                continue
            seen.add(word)
            words.append(word)
    return words


def clean(ipa):
    # espeak-ng separates the parts of a compound it reads as two words by a space.
    return " ".join(ipa.split())


def speak(words):
    result = subprocess.run(ESPEAK, input="\n".join(words) + "\n", capture_output=True, text=True, check=True)
    lines = result.stdout.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) != len(words):
        raise SystemExit("espeak-ng wrote %d lines for %d words" % (len(lines), len(words)))
    phonemes = [clean(line) for line in lines]
    for word, ipa in zip(words, phonemes):
        if not ipa:
            raise SystemExit("espeak-ng wrote no phonemes for %r" % word)
    return phonemes


def speak_alone(word):
    result = subprocess.run(ESPEAK + [word], capture_output=True, text=True, check=True)
    return clean(result.stdout)


def main(word_list, overrides, output):
    words = plain_words(word_list)
    workers = max(1, min(len(os.sched_getaffinity(0)), 4))
    size = (len(words) + workers - 1) // workers
    batches = [words[i:i + size] for i in range(0, len(words), size)]
    with ThreadPoolExecutor(max_workers=workers) as pool:
        spoken = [ipa for batch in pool.map(speak, batches) for ipa in batch]

    samples = sorted(set(list(range(0, len(words), SAMPLE_EVERY)) + [b * size - 1 for b in range(1, len(batches))] +
                         [len(words) - 1]))
    for i in samples:
        alone = speak_alone(words[i])
        if alone != spoken[i]:
            raise SystemExit("espeak-ng batch out of step at %r: %r in the batch, %r alone" %
                             (words[i], spoken[i], alone))

    lines = ["%s\t%s\n" % (word, ipa) for word, ipa in zip(words, spoken)]
    with open(overrides, encoding="utf-8") as rows:
        for row in rows:
            row = row.rstrip("\n")
            if row and not row.startswith("#"):
                lines.append(row + "\n")

    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    data = compressor.compress("".join(lines).encode("utf-8")) + compressor.flush()
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    partial = output + ".partial"
    with open(partial, "wb") as out:
        out.write(data)
    os.replace(partial, output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
