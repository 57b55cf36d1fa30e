#!/usr/bin/python3
"""Writes the Mandarin pinyin dictionary files: the single-character readings of Debian's
golang-github-mozillazg-go-pinyin-dev, a small hand-made phrase table, and a phrase table over
the words of Debian's python3-jieba dictionary.

usage: make_pinyin_single.py OUTPUT_FOLDER
(make_jieba_tables.py also calls write(); both write into one folder.)

Written:
- "pinyin_single.bin": one record per code point of go-pinyin's PinyinDict, in ascending code
  point order: u32 code point, u8 count, then each tone-marked reading as u8 length + UTF-8,
  in the order go-pinyin gives them;
- "pinyin_phrases.bin": the hand-made words of PHRASES (u16 byte length, the word, u8 count,
  the readings), in the order below; "phrases.json" maps each of those words to its readings;
- "pinyin_phrases_jieba.bin": every word of jieba's dict.txt of two or more characters whose
  characters all have single-character readings, each character read with its first one;
- "pinyin_counts.json": "goEntries", the number of entry lines of the Go source (counted apart
  from the parse, so a test can check the record count against it), "jiebaPhrases" and
  "jiebaMaxCharCount" (in code points, which for these Han words are the characters).
"""
import json
import os
import re
import struct
import sys

GO_SOURCE = "/usr/share/gocode/src/github.com/mozillazg/go-pinyin/pinyin_dict.go"
JIEBA_DICT = "/usr/lib/python3/dist-packages/jieba/dict.txt"

# Common words with their dictionary readings, one tone-marked syllable per character; the
# readings are the citation tones (no sandhi applied), a toneless syllable is the neutral tone.
# Several pick the reading of a polyphonic character that its first single reading is not
# (银行 háng, 长城 cháng, 重庆 chóng, 音乐 yuè, 觉得 jué), and 银行家 is three characters long.
PHRASES = [
    ("你好", ["nǐ", "hǎo"]),
    ("银行", ["yín", "háng"]),
    ("行走", ["xíng", "zǒu"]),
    ("长城", ["cháng", "chéng"]),
    ("长大", ["zhǎng", "dà"]),
    ("重庆", ["chóng", "qìng"]),
    ("重要", ["zhòng", "yào"]),
    ("音乐", ["yīn", "yuè"]),
    ("快乐", ["kuài", "lè"]),
    ("一个", ["yī", "gè"]),
    ("不是", ["bù", "shì"]),
    ("中国", ["zhōng", "guó"]),
    ("北京", ["běi", "jīng"]),
    ("朋友", ["péng", "you"]),
    ("东西", ["dōng", "xi"]),
    ("睡觉", ["shuì", "jiào"]),
    ("觉得", ["jué", "de"]),
    ("银行家", ["yín", "háng", "jiā"]),
]

ENTRY = re.compile(r'^\t0x([0-9A-Fa-f]+): "([^"]*)",$', re.M)


def readings_bytes(readings):
    out = bytearray(struct.pack("<B", len(readings)))
    for reading in readings:
        data = reading.encode("utf-8")
        if len(data) > 255:
            raise SystemExit(f"reading too long: {reading!r}")
        out += struct.pack("<B", len(data)) + data
    return bytes(out)


def phrase_record(word, readings):
    data = word.encode("utf-8")
    return struct.pack("<H", len(data)) + data + readings_bytes(readings)


def single_readings():
    with open(GO_SOURCE, encoding="utf-8") as source:
        text = source.read()
    singles = {}
    for code, readings in ENTRY.findall(text):
        point = int(code, 16)
        if point in singles:
            raise SystemExit(f"code point {code} listed twice")
        singles[point] = readings.split(",")
    # Counted from the entry lines themselves, apart from the parse above.
    go_entries = sum(1 for line in text.splitlines() if line.startswith("\t0x"))
    return singles, go_entries


def jieba_phrases(singles):
    phrases = []
    with open(JIEBA_DICT, encoding="utf-8") as source:
        for line in source:
            word = line.split(" ", 1)[0]
            if len(word) >= 2 and all(ord(c) in singles for c in word):
                phrases.append((word, [singles[ord(c)][0] for c in word]))
    return phrases


def write(out):
    os.makedirs(out, exist_ok=True)
    singles, go_entries = single_readings()
    with open(os.path.join(out, "pinyin_single.bin"), "wb") as f:
        for point in sorted(singles):
            f.write(struct.pack("<I", point) + readings_bytes(singles[point]))

    with open(os.path.join(out, "pinyin_phrases.bin"), "wb") as f:
        for word, readings in PHRASES:
            assert len(readings) == len(word), word
            f.write(phrase_record(word, readings))
    with open(os.path.join(out, "phrases.json"), "w", encoding="utf-8") as f:
        json.dump(dict(PHRASES), f, ensure_ascii=False, indent=2, sort_keys=True)

    phrases = jieba_phrases(singles)
    with open(os.path.join(out, "pinyin_phrases_jieba.bin"), "wb") as f:
        for word, readings in phrases:
            f.write(phrase_record(word, readings))

    counts = {
        "goEntries": go_entries,
        "jiebaPhrases": len({word for word, _ in phrases}),
        "jiebaMaxCharCount": max(len(word) for word, _ in phrases),
    }
    with open(os.path.join(out, "pinyin_counts.json"), "w", encoding="utf-8") as f:
        json.dump(counts, f, indent=2, sort_keys=True)


if __name__ == "__main__":
    write(sys.argv[1])
