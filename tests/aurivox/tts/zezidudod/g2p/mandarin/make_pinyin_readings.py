#!/usr/bin/python3
"""Writes every distinct tone-marked reading of Debian's go-pinyin dictionary
(golang-github-mozillazg-go-pinyin-dev's pinyin_dict.go, about 1,500 readings of 41,000
characters) with its toneless letters and tone, worked out from the Unicode decomposition.

usage: make_pinyin_readings.py OUTPUT_FOLDER

Written: "readings.tsv", one reading a line: the reading (NFC), the same in NFD, the expected
letters (ü written v) and the expected tone (5 when no mark). A letter that is not a marked
pinyin vowel, n or ḿ (ê, m̄, m̀) is expected back unchanged and gives no tone.
"""
import os
import re
import sys
import unicodedata

SOURCE = "/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go"
TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030C": 3, "\u0300": 4}
DIAERESIS = "\u0308"


def characters(text):
    """A base letter with the combining marks after it."""
    out = []
    for scalar in unicodedata.normalize("NFD", text):
        if out and unicodedata.combining(scalar):
            out[-1] += scalar
        else:
            out.append(scalar)
    return out


def letter(character):
    """(plain letter, tone or 0), or None when the character stays as written."""
    base, marks = character[0], character[1:]
    tones = [TONE_MARKS[mark] for mark in marks if mark in TONE_MARKS]
    others = [mark for mark in marks if mark not in TONE_MARKS]
    if len(tones) > 1:
        return None
    tone = tones[0] if tones else 0
    if base == "u" and others == [DIAERESIS]:
        return ("v", tone)
    if others:
        return None
    if base in "aeiou":
        return (base, tone)
    if base == "n" and tone in (2, 3, 4):
        return ("n", tone)
    if base == "m" and tone == 2:
        return ("m", tone)
    return (base, 0) if not marks and "a" <= base <= "z" else None


def expected(reading):
    out, tone = "", 5
    for character in characters(reading):
        found = letter(character)
        if found is None:
            out += unicodedata.normalize("NFC", character)
            continue
        out += found[0]
        if found[1]:
            tone = found[1]
    return out, tone


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    with open(SOURCE, encoding="utf-8") as source:
        values = re.findall(r'0x[0-9A-F]+: "([^"]*)"', source.read())
    readings = sorted({reading for value in values for reading in value.split(",") if reading})
    if len(readings) < 1000:
        sys.exit(f"only {len(readings)} readings found in {SOURCE}")
    with open(os.path.join(folder, "readings.tsv"), "w", encoding="utf-8") as out:
        for reading in readings:
            nfc = unicodedata.normalize("NFC", reading)
            base, tone = expected(nfc)
            out.write(f"{nfc}\t{unicodedata.normalize('NFD', nfc)}\t{base}\t{tone}\n")


if __name__ == "__main__":
    main()
