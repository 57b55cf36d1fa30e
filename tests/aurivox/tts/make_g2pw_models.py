#!/usr/bin/python3
"""Writes stand-ins for the g2pW polyphone model with the feature names and shapes of the real
one, and the small vocabulary and catalog beside it.

usage: make_g2pw_models.py OUTPUT_FOLDER

Every bundle "g2pw.mlmodelc" takes int32 "input_ids", "attention_mask", "token_type_ids"
([1, 512] each) and "target_position" ([1]) and scores 32 labels. With x = input_ids[t] +
1000 (1 - attention_mask[t]) + 1000 sum(token_type_ids), t the target position, label i scores
-(x - 100 - 2 i)^2: a token id of 100 + 2 i makes label i win, an id of 101 + 2 i ties labels i
and i + 1, and an id below 100 (the special tokens) favours the lowest label. Wrong masks or
token types push x far up, so the highest label wins instead.

Folders (each a complete asset folder: the bundle, "vocab.txt" and "POLYPHONIC_CHARS.txt"):
- g2pw/: float32 "logits" [1, 32];
- variants/float16/g2pw/: float16 "logits" [1, 1, 32];
- variants/float64/g2pw/: float64 "logits" [1, 32];
- variants/unnamed/g2pw/: the float32 scores under the output name "scores" (no "logits").
"POLYPHONIC_CHARS.txt" lists eight polyphones; "vocab.txt" ([PAD] 0, [UNK] 1, [CLS] 2, [SEP] 3,
[MASK] 4, fillers among the polyphones, then plain characters) gives each polyphone the id that picks
the reading in CHOICES ("得" ties its two ㄉㄜ readings, the first listed wins; "差" is not in the
vocabulary, so [UNK] picks its lowest label). "stamp.json" records the labels in model order and
the choices.
"""
import json
import os
import shutil
import sys

import numpy as np
from onnx import TensorProto, helper

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_bundle  # noqa: E402

L = 512
LABELS = 32
OFFSET = 100
OPSET = 11

CATALOG = """# g2pW polyphonic characters: <hanzi> <bopomofo>
行 ㄒㄧㄥˊ
行 ㄏㄤˊ
长 ㄔㄤˊ
长 ㄓㄤˇ
了 ㄌㄜ˙
了 ㄌㄧㄠˇ
重 ㄓㄨㄥˋ
重 ㄔㄨㄥˊ
还 ㄏㄞˊ
还 ㄏㄨㄢˊ
乐 ㄌㄜˋ
乐 ㄩㄝˋ
得 ㄉㄜ˙
得 ㄉㄜˊ
得 ㄉㄟˇ
差 ㄔㄚ
差 ㄔㄞ
差 ㄘ
"""

# The reading the vocabulary's id of each character makes the model pick.
CHOICES = {"行": "ㄏㄤˊ", "长": "ㄓㄤˇ", "了": "ㄌㄧㄠˇ", "重": "ㄔㄨㄥˊ", "还": "ㄏㄨㄢˊ", "乐": "ㄩㄝˋ"}
TIE = ("得", "ㄉㄜˊ")  # its id ties this label and the next one, ㄉㄜ˙, which the file lists first
UNKNOWN = ("差", "ㄔㄚ")
PLAIN = "我你好银很的是人大小天中国"


def labels():
    found = []
    for line in CATALOG.splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            found.append(line.split(None, 1)[1])
    return sorted(set(found))


def vocabulary(ordered):
    ids = {}
    for char, label in CHOICES.items():
        ids[OFFSET + 2 * ordered.index(label)] = char
    ids[OFFSET + 2 * ordered.index(TIE[1]) + 1] = TIE[0]
    lines = ["[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]"]
    lines += ["[unused%d]" % i for i in range(len(lines), OFFSET)]
    plain = iter(PLAIN)
    for i in range(OFFSET, max(ids) + 1):
        lines.append(ids[i] if i in ids else "[unused%d]" % i)
    lines += list(plain)
    return "\n".join(lines) + "\n"


def value(name, shape):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


def bundle(folder, data_type, output, output_shape):
    g = make_test_models.Graph()
    ones_row, ones_column = g.const(np.ones((1, L))), g.const(np.ones((L, 1)))
    t = g.op("Reshape", ["target_position", g.ints([1, 1])])
    # at = relu(1 - |t - r|): 1 at the target position r = t, 0 elsewhere.
    d = g.op("Sub", [g.op("MatMul", [t, ones_row]), g.const(np.arange(L).reshape(1, L))])
    distance = g.op("Add", [g.op("Relu", [d]), g.op("Relu", [g.op("Mul", [d, g.const([-1.0])])])])
    at = g.op("Relu", [g.op("Sub", [g.const([1.0]), distance])])
    token = g.op("MatMul", [g.op("Mul", ["input_ids", at]), ones_column])
    mask = g.op("MatMul", [g.op("Mul", ["attention_mask", at]), ones_column])
    types = g.op("MatMul", ["token_type_ids", ones_column])
    off = g.op("Mul", [g.op("Add", [g.op("Sub", [g.const([1.0]), mask]), types]), g.const([1000.0])])
    x = g.op("Add", [token, off])
    spread = g.op("Sub", [g.op("MatMul", [x, g.const(np.ones((1, LABELS)))]),
                          g.const(OFFSET + 2 * np.arange(LABELS).reshape(1, LABELS))])
    scores = g.op("Mul", [g.op("Mul", [spread, spread]), g.const([-1.0])])
    g.op("Reshape", [scores, g.ints(output_shape)], output)
    inputs = [("input_ids", [1, L]), ("attention_mask", [1, L]), ("token_type_ids", [1, L]), ("target_position", [1])]
    write_bundle(folder, g.nodes, [value(n, s) for n, s in inputs], [value(output, output_shape)], g.inits,
                 {"inputs": [{"name": n, "dataType": "int32", "shape": s} for n, s in inputs],
                  "outputs": [{"name": output, "dataType": data_type, "shape": output_shape}]}, OPSET)


def asset_folder(folder, data_type, output, output_shape, texts):
    bundle(os.path.join(folder, "g2pw.mlmodelc"), data_type, output, output_shape)
    for name, text in texts.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as handle:
            handle.write(text)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    ordered = labels()
    assert len(ordered) <= LABELS
    texts = {"vocab.txt": vocabulary(ordered), "POLYPHONIC_CHARS.txt": CATALOG}
    asset_folder(os.path.join(out, "g2pw"), "float32", "logits", [1, LABELS], texts)
    asset_folder(os.path.join(out, "variants", "float16", "g2pw"), "float16", "logits", [1, 1, LABELS], texts)
    asset_folder(os.path.join(out, "variants", "float64", "g2pw"), "float64", "logits", [1, LABELS], texts)
    asset_folder(os.path.join(out, "variants", "unnamed", "g2pw"), "float32", "scores", [1, LABELS], texts)
    choices = dict(CHOICES)
    choices[TIE[0]] = ordered[ordered.index(TIE[1]) + 1]
    choices[UNKNOWN[0]] = UNKNOWN[1]
    with open(os.path.join(out, "stamp.json"), "w", encoding="utf-8") as handle:
        json.dump({"labels": ordered, "logits": LABELS, "choices": choices}, handle, ensure_ascii=False, indent=2)


if __name__ == "__main__":
    main(sys.argv[1])
