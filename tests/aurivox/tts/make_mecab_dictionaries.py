#!/usr/bin/env python3
"""Compiles two MeCab dictionaries for the Japanese front end's tests, with Debian's mecab-utils.

"ipadic": about five thousand of IPADIC's own entries (Debian's mecab-ipadic source, EUC-JP,
turned into UTF-8): every entry whose surface occurs in one of the sentences below, and every
particle, auxiliary, conjunction, adnominal, demonstrative, filler, interjection and adverb.
Their features are reordered to (base form, pronunciation, reading), the order the front end
reads. IPADIC's char.def, unk.def and matrix.def are used unchanged. A word list "ja_words.txt"
(the distinct surfaces) lies beside the compiled files.

"tiny": a hand-made dictionary for the tokenizer's edge cases.

The `mecab` command analyses the sentences on both dictionaries; oracle.json records its words.
"""
import json
import os
import subprocess
import sys
import tempfile

SOURCE = "/usr/share/mecab/dic/ipadic"
INDEXER = "/usr/lib/mecab/mecab-dict-index"

SENTENCES = [
    "今日は良い天気ですね。",
    "私は毎朝コーヒーを飲みます。",
    "東京から大阪まで新幹線で行きました。",
    "この本はとても面白かったです。",
    "駅の前で友達に会いました。",
    "明日は雨が降るかもしれません。",
    "日本語を勉強しています。",
    "彼女は学校へ行った。",
    "猫が窓の外を見ている。",
    "電車が遅れて、会議に間に合わなかった。",
    "夏休みに海へ泳ぎに行きたい。",
    "母は台所で料理を作っています。",
    "この店のラーメンはおいしい。",
    "私たちは公園で写真を撮った。",
    "図書館で静かに本を読みましょう。",
    "新しいパソコンを買うつもりです。",
    "子供たちが庭で遊んでいる。",
    "お茶を一杯いただけますか。",
    "昨日の夜、映画を見に行った。",
    "山の上から町がよく見える。",
    "先生の話をよく聞いてください。",
    "春になると桜が咲きます。",
    "兄は銀行で働いています。",
    "ちょっと待って。",
    "この問題は難しくない。",
    "週末に家族と旅行する予定です。",
    "彼は英語とフランス語が話せる。",
    "雪が降ったので、道が白くなった。",
    "音楽を聴きながら散歩した。",
    "ありがとうございました。",
    "私はPythonが好きです。",
    "今日は 晴れ です",
    "東京（とうきょう）に行った。",
]

# Particles, auxiliaries and other common closed-class words, whole.
ALWAYS = ("Postp.csv", "Postp-col.csv", "Auxil.csv", "Adnominal.csv", "Conjunction.csv", "Noun.demonst.csv",
          "Filler.csv", "Interjection.csv", "Adverb.csv")

DICRC = "cost-factor = 800\nbos-feature = BOS/EOS,*,*\nconfig-charset = UTF-8\n"

TINY_CHAR_DEF = """DEFAULT 0 1 0
SPACE 0 1 0
KANJI 0 0 2
HIRAGANA 0 1 2
KATAKANA 1 1 2
ALPHA 1 1 0
NOUNK 0 0 1
0x0020 SPACE
0x0009 SPACE
0x0041..0x005A ALPHA
0x0061..0x007A ALPHA
0x3041..0x309F HIRAGANA
0x30A1..0x30FF KATAKANA
0x4E00..0x9FFF KANJI
0x2600..0x26FF NOUNK
"""

TINY_UNK_DEF = """DEFAULT,0,0,1000,default
SPACE,0,0,0,space
KANJI,1,1,3000,kanji
HIRAGANA,1,1,4000,hira
KATAKANA,2,2,2000,kata
KATAKANA,1,1,2500,kata2
ALPHA,2,2,1500,alpha
NOUNK,1,1,900,nounk
"""

# Left and right context ids 0 to 2; cost of (right id of the previous node, left id of the next).
TINY_MATRIX_DEF = """3 3
0 0 0
0 1 10
0 2 20
1 0 5
1 1 -30
1 2 40
2 0 15
2 1 25
2 2 -10
"""

TINY_LEXICON = """東京,1,1,500,東京,トーキョー,トウキョウ
東京都,1,1,1200,東京都,トーキョート,トウキョウト
東,1,1,800,東,ヒガシ,ヒガシ
京都,1,1,600,京都,キョート,キョウト
都,1,1,700,都,ト,ト
は,2,2,100,は,ワ,ハ
が,2,2,120,が,ガ,ガ
本,1,1,500,本,*,ホン
山,1,1,500,山
ね,2,2,300,ね
川,1,1,500,川,カ*ワ,カワ
高,1,1,30000,高,タカ,タカ
あ,1,1,100,あ,ア,ア
い,1,1,100,い,イ,イ
あい,1,1,170,あい,アイ,アイ
い,2,2,150,い,イー,イイ
"""

TINY_SENTENCES = [
    "東京都は京都",
    "東京は本が山",
    " 川 は 東 ",
    "カタカナは東京",
    "abcは高",
    "東京都☀",
    "山川都",
]


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs)


def euc(path):
    with open(path, "rb") as f:
        return f.read().decode("euc-jp")


def compile_dictionary(source, output):
    os.makedirs(output, exist_ok=True)
    run([INDEXER, "-d", source, "-o", output, "-f", "UTF-8", "-t", "UTF-8"])
    with open(os.path.join(output, "dicrc"), "w", encoding="utf-8") as f:
        f.write(DICRC)


def oracle(dictionary, sentences):
    text = "".join(s + "\n" for s in sentences)
    out = run(["mecab", "-d", dictionary, "-F", "%m\t%s\t%H\n", "-U", "%m\t%s\t%H\n", "-E", "EOS\n"],
              input=text.encode("utf-8")).stdout.decode("utf-8")
    results, words = [], []
    for line in out.split("\n"):
        if line == "EOS":
            results.append(words)
            words = []
        elif line:
            surface, stat, feature = line.split("\t")
            fields = (feature.split(",") + ["*", "*", "*"])[:3]
            unknown = stat == "1"
            words.append({"surface": surface, "unknown": unknown,
                          "pron": "" if unknown or fields[1] == "*" else fields[1],
                          "kana": "" if unknown or fields[2] == "*" else fields[2]})
    assert len(results) == len(sentences), (len(results), len(sentences))
    return [{"text": s, "words": w} for s, w in zip(sentences, results)]


def ipadic_source(folder):
    corpus = "\n".join(SENTENCES)
    lines, surfaces = [], set()
    for name in sorted(os.listdir(SOURCE)):
        if not name.endswith(".csv"):
            continue
        for line in euc(os.path.join(SOURCE, name)).splitlines():
            fields = line.split(",")
            if len(fields) < 4 or not fields[0]:
                continue
            if name not in ALWAYS and fields[0] not in corpus:
                continue
            extra = (fields[4:] + ["*"] * 9)[:9]
            base, reading, pron = extra[6], extra[7], extra[8]
            lines.append(",".join(fields[:4] + [base, pron, reading]))
            surfaces.add(fields[0])
    with open(os.path.join(folder, "lexicon.csv"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    for name in ("char.def", "unk.def", "matrix.def"):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(euc(os.path.join(SOURCE, name)))
    with open(os.path.join(folder, "dicrc"), "w", encoding="utf-8") as f:
        f.write(DICRC)
    return surfaces


def write(folder, name, text):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        ipadic_src = os.path.join(work, "ipadic")
        os.makedirs(ipadic_src)
        surfaces = ipadic_source(ipadic_src)
        compile_dictionary(ipadic_src, os.path.join(out, "ipadic"))
        tiny_src = os.path.join(work, "tiny")
        os.makedirs(tiny_src)
        for name, text in (("char.def", TINY_CHAR_DEF), ("unk.def", TINY_UNK_DEF),
                           ("matrix.def", TINY_MATRIX_DEF), ("lexicon.csv", TINY_LEXICON), ("dicrc", DICRC)):
            write(tiny_src, name, text)
        compile_dictionary(tiny_src, os.path.join(out, "tiny"))
    write(os.path.join(out, "ipadic"), "ja_words.txt", "".join(s + "\n" for s in sorted(surfaces)))
    result = {"ipadic": oracle(os.path.join(out, "ipadic"), SENTENCES),
              "tiny": oracle(os.path.join(out, "tiny"), TINY_SENTENCES),
              "ipadicEntries": len(surfaces)}
    write(out, "oracle.json", json.dumps(result, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main()
