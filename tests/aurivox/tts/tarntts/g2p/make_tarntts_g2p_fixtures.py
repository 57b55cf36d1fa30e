#!/usr/bin/python3
"""Writes a small TarnTTS lexicon and auxiliary file for the converter's tests.

usage: make_tarntts_g2p_fixtures.py OUTPUT_FOLDER

Files written:
- "lexicon.tsv.zz": one raw DEFLATE stream (zlib, wbits -15) of "<word>\t<mid>" lines, mid from
  espeak-ng's en-us voice in IPA, then hand-written rows with context variants (they come last
  and so win): forms the tests can tell apart, not real English;
- "ipa.json": espeak-ng's phonemes of every word, for the tests' expectations;
- "aux.json": letter names (espeak-ng's), phrases, homographs and flag sets;
- "stamp": written last.
"""
import json
import os
import subprocess
import sys
import zlib

SPOKEN = """hello world go stop file hey you wow well known company op doctor lane dog cat bus wish mail
parser lives live read to had have did they we will can not all home right last of course thank he
said no birds and cats box NASA NATO book as which far look see mister misess""".split()

# word, mid, final, unstr, vowel, pause, start, rvar; "" is an empty field.
VARIANTS = [
    ("a", "ɐ", "ˈeɪ"),
    ("the", "ðə", "ðˈə", "", "ðɪ", "", "ðˈiː"),
    ("at", "æt", "", "ət", "æɾ"),
    ("there", "ðɛə", "", "ðə", "ðɛəɹ"),
    ("it", "ɪt"),
    ("him", "hɪm"),
    ("I", "aɪ", "ˈaɪ"),
    ("dogs", "dˈɑːɡz", "", "", "", "dˈɔːɡz"),
    ("far", "fˈɑː", "", "", "fˈɑːɹ", "", "", "fˈɑːɹɹ"),
    ("record", "ɹɛkˈɔːɹd"),
    ("Paris", "pˈæɹɪs"),
    ("well-being", "wˌɛlbˈiːɪŋ"),
]

AUX = {
    "phrases": {
        # Only a final form: a phrase at the clause end alone.
        "at last": {"final": "ətlˈæst"},
        # Only a start form, and "$atend": the whole clause alone.
        "of course": {"start": "ʌvkˈoːɹs", "flags": ["$atend"]},
        "thank you": {"mid": "θˈæŋkjuː", "midcap": "θˈæŋkjʊ", "vowel": "θˈæŋkjuːw", "r": "θˈæŋkjuːɹ",
                      "flags": ["other"]},
        "as well as": {"mid": "æzwˈɛlæz"},
        # Forms that are no text count as absent.
        "no one": {"mid": 3, "final": None},
    },
    "homographs": {
        "record": {"verb": "ɹᵻkˈoːɹd", "noun": "ɹˈɛkɚd"},
        "read": {"verb": "ɹˈiːd", "past": "ɹˈɛd"},
        "live": {"verb": "lˈɪv", "noun": "lˈaɪv"},
        "lives": {"verb": "lˈɪvz", "noun": "lˈaɪvz"},
    },
    "flag_sets": {
        "verbf": ["to", "did", "will", "can", "i"],
        "verbsf": ["he"],
        "nounf": ["the"],
        "pastf": ["had", "have", "is"],
        "verbextend": ["not"],
        "pause": ["and"],
        "brk": ["which"],
        "allcaps": ["nasa", "nato"],
        "abbrev": ["nato"],
        "unread": ["ignored"],
    },
    "letters": {},
}


def espeak(words):
    out = subprocess.run(["espeak-ng", "-q", "--ipa", "-v", "en-us"], input="\n".join(words) + "\n",
                         capture_output=True, text=True, check=True).stdout.strip("\n").split("\n")
    if len(out) != len(words):
        raise SystemExit("espeak-ng wrote %d lines for %d words" % (len(out), len(words)))
    return [" ".join(line.split()) for line in out]


def main(out):
    os.makedirs(out, exist_ok=True)
    letters = [chr(c) for c in range(ord("a"), ord("z") + 1)]
    spoken = espeak(SPOKEN + letters)
    ipa = dict(zip(SPOKEN, spoken))
    AUX["letters"] = dict(zip(letters, spoken[len(SPOKEN):]))

    lines = ["%s\t%s\n" % (word, ipa[word]) for word in SPOKEN]
    lines += ["\t".join(row) + "\n" for row in VARIANTS]
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    with open(os.path.join(out, "lexicon.tsv.zz"), "wb") as lexicon:
        lexicon.write(compressor.compress("".join(lines).encode("utf-8")) + compressor.flush())
    with open(os.path.join(out, "ipa.json"), "w", encoding="utf-8") as words:
        json.dump(ipa, words, ensure_ascii=False)
    with open(os.path.join(out, "aux.json"), "w", encoding="utf-8") as aux:
        json.dump(AUX, aux, ensure_ascii=False, indent=1)
    with open(os.path.join(out, "stamp"), "w") as stamp:
        stamp.write("done\n")


if __name__ == "__main__":
    main(sys.argv[1])
