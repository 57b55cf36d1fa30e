#!/usr/bin/python3
"""Writes the Mandarin data folder: jieba's hidden Markov model (Debian's python3-jieba,
jieba.finalseg) as the three table files, the words jieba's own segmenter gives for a set of
everyday sentences, and the pinyin files of make_pinyin_single.py.

usage: make_jieba_tables.py OUTPUT_FOLDER

Written (all numbers little-endian float32, states B, M, E, S in that order):
- "jieba_hmm_start.bin": 4 start log-probabilities;
- "jieba_hmm_trans.bin": 4 rows (from) of 4 (to);
- "jieba_hmm_emit.bin": per character, in ascending code point order, u32 code point and 4
  emission log-probabilities.
jieba leaves out what it holds impossible (the start of M and E, the transitions that break a
word, a character never seen in a state) or writes it as its floor -3.14e100. Both are written
as that floor narrowed to float32, which is -inf: a path through them can never win.
- "jieba_oracle.json" (written last): "sentences", a list of {"text", "words"} with the words
  jieba.finalseg's Viterbi search cuts each sentence into, and "emitRecords", the number of
  emission records.

Every sentence is one run of Han characters (jieba's own segmenter splits text at anything
else), and every character of it has an emission row, so jieba's floor for unknown characters,
which differs from ours, never enters. Each answer is checked to be the same when the search
runs over the float32 tables as written, so the file's precision cannot explain a difference.
"""
import json
import math
import os
import struct
import sys

import jieba.finalseg as finalseg

# The sibling generator is imported from the source tree, which must stay free of byte code.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_pinyin_single  # noqa: E402

STATES = "BMES"
FLOAT_MAX = 3.4028234663852886e38

SENTENCES = [
    "我们今天去公园散步",
    "他每天早上喝一杯咖啡",
    "这本书非常有意思",
    "明天可能会下雨",
    "我的妈妈在医院工作",
    "请问火车站怎么走",
    "周末我们一起去看电影吧",
    "孩子们在院子里玩耍",
    "这家饭馆的菜很好吃",
    "他正在学习中文",
    "我想买一件新衣服",
    "天气越来越冷了",
    "老师让我们写一篇作文",
    "弟弟把杯子打碎了",
    "你吃过晚饭了吗",
    "我们坐地铁去上班",
    "她的生日是下个星期三",
    "这个城市的交通很方便",
    "图书馆晚上十点关门",
    "小猫躺在沙发上睡觉",
    "他们打算明年春天结婚",
    "我忘了带钥匙",
    "超市里的水果很新鲜",
    "爷爷喜欢在公园里下棋",
    "你能帮我一个忙吗",
    "我们班有三十个学生",
    "请把窗户关上",
    "他跑得比我快",
    "昨天晚上我看了一场足球比赛",
    "医生建议他多休息",
    "这条路上车很多",
    "妹妹正在厨房里做饭",
    "我们应该保护环境",
    "飞机马上就要起飞了",
    "他的电脑坏了需要修理",
    "冬天北方经常下雪",
    "我每天晚上十一点睡觉",
    "银行门口排着长队",
    "长城是中国著名的景点",
    "重庆的火锅非常辣",
    "研究生命的起源",
    "南京市长江大桥",
]


def f32(value):
    """The float32 nearest to value; beyond the float range, the infinity of its sign."""
    if abs(value) > FLOAT_MAX:
        return math.copysign(math.inf, value)
    return struct.unpack("<f", struct.pack("<f", value))[0]


def tables():
    start = [f32(finalseg.start_P.get(s, -math.inf)) for s in STATES]
    trans = [[f32(finalseg.trans_P[f].get(t, -math.inf)) for t in STATES] for f in STATES]
    characters = set()
    for s in STATES:
        characters |= set(finalseg.emit_P[s])
    emit = {c: [f32(finalseg.emit_P[s].get(c, -math.inf)) for s in STATES] for c in characters}
    return start, trans, emit


def jieba_words(sentence):
    return list(getattr(finalseg, "__cut")(sentence))


def words_over(sentence, start, trans, emit):
    """jieba's own search and cut over the float32 tables, swapped in for the module's."""
    saved = finalseg.start_P, finalseg.trans_P, finalseg.emit_P
    finalseg.start_P = dict(zip(STATES, start))
    finalseg.trans_P = {f: dict(zip(STATES, trans[i])) for i, f in enumerate(STATES)}
    finalseg.emit_P = {s: {c: row[i] for c, row in emit.items()} for i, s in enumerate(STATES)}
    try:
        return jieba_words(sentence)
    finally:
        finalseg.start_P, finalseg.trans_P, finalseg.emit_P = saved


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    make_pinyin_single.write(out)

    start, trans, emit = tables()
    with open(os.path.join(out, "jieba_hmm_start.bin"), "wb") as f:
        f.write(struct.pack("<4f", *start))
    with open(os.path.join(out, "jieba_hmm_trans.bin"), "wb") as f:
        for row in trans:
            f.write(struct.pack("<4f", *row))
    with open(os.path.join(out, "jieba_hmm_emit.bin"), "wb") as f:
        for c in sorted(emit, key=ord):
            f.write(struct.pack("<I4f", ord(c), *emit[c]))

    oracle = []
    for sentence in SENTENCES:
        if not finalseg.re_han.fullmatch(sentence):
            raise SystemExit(f"not one run of Han characters: {sentence}")
        missing = [c for c in sentence if c not in emit]
        if missing:
            raise SystemExit(f"no emission row for {missing} in {sentence}")
        words = jieba_words(sentence)
        if words_over(sentence, start, trans, emit) != words:
            raise SystemExit(f"float32 tables cut {sentence} differently")
        oracle.append({"text": sentence, "words": words})
    with open(os.path.join(out, "jieba_oracle.json"), "w", encoding="utf-8") as f:
        json.dump({"sentences": oracle, "emitRecords": len(emit)}, f, ensure_ascii=False, indent=2)


if __name__ == "__main__":
    main()
