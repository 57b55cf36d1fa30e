#!/usr/bin/python3
"""Writes stand-ins for the NeuTTS-Vel engine's three Core ML models, with the exact feature names,
shapes, element types and state sizes the synthesizer exchanges with the real ones, and a cache
folder around them: a small byte-level "tokenizer.json" holding the engine's special and speech
tokens, and the four hand-made voice references.

usage: make_neutts_models.py OUTPUT_FOLDER

Token ids (VOCAB = 65,802): the 256 byte characters 0-255 (no merges, so each byte of a text is one
id), "<|TEXT_PROMPT_START|>" 256, "<|TEXT_PROMPT_END|>" 257, "<|SPEECH_GENERATION_START|>" 258,
"<|SPEECH_GENERATION_END|>" 259 (END), the six emotion tokens 260-265, "<|speech_<c>|>" BASE + c
with BASE = 266.

Bundles:
- "LM-Prefill-T768-M2048-fp16.mlmodelc": "input_ids" int32 [1, 768], "input_len" int32 [1];
  outputs "logits_last" float32 [1, 1, VOCAB], "kv_k" and "kv_v" float32 [28, 1, 4, 2048, 128]
  (28 blocks of 1,048,576 values), value (l, h, p, d) = KEYS[l][d] (VALUES for kv_v).
- "LM-Decode-M2048-fp16-stateful.mlmodelc": "input_ids" int32 [1, 1], "cur_len" int32 [1]; output
  "logits" float16 [1, 1, VOCAB]; 56 float16 states "kv_k_<l>", "kv_v_<l>" of [1, 4, 2048, 128]
  that show the network their first WINDOW values.
- "NeuCodec-Decoder-fp16.mlmodelc": "codes" int32 [1, n] (n from 1 to 2,000); output "audio"
  float32 [1, 480 n], sample i = codes[i // 480] / 65536.

What the language models score, so that tests can predict the tokens: for a token t (the prompt's
last id for the prefill, the fed id for a decode step), SCALE at id t + 1 + offset, and SCALE + 1 at
END when t - BASE >= STOP_FROM (a speech code of at least STOP_FROM asks to stop), 0 elsewhere. The
decode step's offset is 0 exactly when every state window holds what the prefill's caches hold
there, so a state seeded wrongly, or not at all, moves the token away; the states pass through
unchanged.

"cache/neutts-vel" holds the three bundles, "tokenizer.json" and "samples/<voice>.json" (VOICES);
"models.json" lists the numbers above. "broken/" holds copies that give one output another name
("prefill_no_kv_v", "decode_no_logits", "codec_no_audio") and a prefill scoring 6,000 ids
("prefill_short_logits").
"""
import json
import os
import shutil
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "chatterbox"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "coreml"))
from make_chatterbox_models import Graph, feature, renamed_output, value  # noqa: E402
from make_test_models import write_bundle  # noqa: E402

PREFILL = 768
LAYERS = 28
HEADS = 4
CONTEXT = 2048
HEAD_DIM = 128
WINDOW = 4
SCALE = 1000.0
CODEBOOK = 65536
MAX_CODES = 2000
HOP = 480
SPECIALS = ["<|TEXT_PROMPT_START|>", "<|TEXT_PROMPT_END|>", "<|SPEECH_GENERATION_START|>",
            "<|SPEECH_GENERATION_END|>", "<|ANGRY|>", "<|DISGUSTED|>", "<|FEARFUL|>", "<|HAPPY|>", "<|SAD|>",
            "<|SURPRISED|>"]
END = 256 + SPECIALS.index("<|SPEECH_GENERATION_END|>")
BASE = 256 + len(SPECIALS)
VOCAB = BASE + CODEBOOK
STOP_FROM = 60000
VOICES = {
    "emily": {"codes": [10, 11, 12], "text": "Hi."},
    "paul": {"codes": [100, 200], "text": "I\u2019m Paul."},
    "sophie": {"codes": [], "text": "Sophie here"},
    "steven": {"codes": [STOP_FROM], "text": "Steven."},
}

# Per-layer constants of the caches: layer l, head-dim position d. Whole numbers below 2,048, so
# the float16 states hold them exactly.
KEYS = np.array([[l + 1 + 8 * d for d in range(HEAD_DIM)] for l in range(LAYERS)], dtype=np.float32)
VALUES = KEYS + 500


def byte_characters():
    """GPT-2's byte-to-character table."""
    printable = list(range(33, 127)) + list(range(161, 173)) + list(range(174, 256))
    table, extra = {}, 0
    for byte in range(256):
        if byte in printable:
            table[byte] = chr(byte)
        else:
            table[byte] = chr(256 + extra)
            extra += 1
    return table


def write_tokenizer(path):
    table = byte_characters()
    added = [{"id": 256 + i, "content": text, "special": True} for i, text in enumerate(SPECIALS)]
    added += [{"id": BASE + c, "content": "<|speech_%d|>" % c, "special": False} for c in range(CODEBOOK)]
    document = {
        "version": "1.0",
        "added_tokens": added,
        "pre_tokenizer": {"type": "Sequence", "pretokenizers": [
            {"type": "Split", "pattern": {"Regex": "(?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\\r\\n\\p{L}\\p{N}]?\\p{L}+|"
                                                   "\\p{N}| ?[^\\s\\p{L}\\p{N}]+[\\r\\n]*|\\s*[\\r\\n]+|"
                                                   "\\s+(?!\\S)|\\s+"},
             "behavior": "Isolated", "invert": False},
            {"type": "ByteLevel", "add_prefix_space": False, "trim_offsets": False, "use_regex": False}]},
        "model": {"type": "BPE", "vocab": {table[b]: b for b in range(256)}, "merges": []},
    }
    with open(path, "w") as handle:
        json.dump(document, handle, ensure_ascii=False)


def scored(g, token, output, dtype_vocab=VOCAB):
    """logits [1, 1, vocab] for a whole-number token [1, 1]: SCALE at token + 1, SCALE + 1 at END
    when token - BASE >= STOP_FROM."""
    vocab = dtype_vocab
    peak = g.hat(g.op("Sub", [g.index_row(vocab), g.spread(g.op("Add", [token, g.const([[1.0]])]), vocab)]), vocab)
    past = g.op("Sub", [token, g.const([[float(BASE + STOP_FROM - 1)]])])
    flag = g.op("Sub", [g.op("Relu", [past]), g.op("Relu", [g.op("Sub", [past, g.const([[1.0]])])])])
    end_row = np.zeros((1, vocab), dtype=np.float32)
    if END < vocab:
        end_row[0, END] = SCALE + 1
    ending = g.op("Mul", [g.spread(flag, vocab), g.const(end_row)])
    total = g.op("Add", [g.op("Mul", [peak, g.full(vocab, SCALE)]), ending])
    return g.reshape(total, [1, 1, vocab], output)


def write_prefill(folder, vocab=VOCAB):
    g = Graph()
    ids = g.reshape("input_ids", [1, PREFILL])
    n = g.reshape("input_len", [1, 1])
    last = g.op("Sub", [n, g.const([[1.0]])])
    mask = g.hat(g.op("Sub", [g.index_row(PREFILL), g.spread(last, PREFILL)]), PREFILL)
    scored(g, g.total(g.op("Mul", [mask, ids]), PREFILL), "logits_last", vocab)
    shape = [LAYERS, 1, HEADS, CONTEXT, HEAD_DIM]
    # Each cache row of 128 values is (layer constant) + 8 d: a [rows, 2] by [2, 128] product, its
    # first factor computed from the input length (times 0, plus 1), as the runtime wants.
    rows_per_layer = HEADS * CONTEXT
    pattern = g.const(np.stack([np.ones(HEAD_DIM), 8 * np.arange(HEAD_DIM)]).astype(np.float32))
    one = g.op("Add", [g.op("Mul", [n, g.const([[0.0]])]), g.const([[1.0]])])
    for name, base in (("kv_k", 1), ("kv_v", 501)):
        layer = np.repeat(np.arange(LAYERS, dtype=np.float32) + base, rows_per_layer)
        factors = np.stack([layer, np.ones_like(layer)], axis=1).reshape(1, -1)
        computed = g.reshape(g.op("MatMul", [one, g.const(factors)]), [LAYERS * rows_per_layer, 2])
        g.reshape(g.op("MatMul", [computed, pattern]), shape, name)
    inputs = [("input_ids", [1, PREFILL]), ("input_len", [1])]
    outputs = [("logits_last", [1, 1, vocab]), ("kv_k", shape), ("kv_v", shape)]
    write_bundle(folder, g.nodes, [value(n_, s) for n_, s in inputs], [value(n_, s) for n_, s in outputs], g.inits,
                 {"author": "Aurivox tests",
                  "inputs": [feature("input_ids", [1, PREFILL], "int32"), feature("input_len", [1], "int32")],
                  "outputs": [feature("logits_last", [1, 1, vocab]), feature("kv_k", shape),
                              feature("kv_v", shape)]})


def state_names():
    return ["kv_%s_%d" % (kind, l) for l in range(LAYERS) for kind in ("k", "v")]


def write_decode(folder):
    g = Graph()
    token = g.reshape("input_ids", [1, 1])
    # The position takes part without moving the token.
    offset = g.op("Mul", [g.reshape("cur_len", [1, 1]), g.const([[0.0]])])
    for l in range(LAYERS):
        for kind, table in (("k", KEYS), ("v", VALUES)):
            name = "kv_%s_%d" % (kind, l)
            window = g.reshape(name, [1, WINDOW])
            weights = np.array([[(l + 1) * (d + 1) * (2 if kind == "v" else 1) for d in range(WINDOW)]],
                               dtype=np.float32)
            diff = g.op("Mul", [g.op("Sub", [window, g.const(table[l:l + 1, :WINDOW])]), g.const(weights)])
            offset = g.op("Add", [offset, g.total(diff, WINDOW)])
            g.op("Identity", [name], name + "_out")
    scored(g, g.op("Add", [token, offset]), "logits")
    window_shape = [1, 1, 1, WINDOW]
    states = [{"name": name, "dataType": "float16", "shape": [1, HEADS, CONTEXT, HEAD_DIM], "window": window_shape,
               "input": name, "output": name + "_out"} for name in state_names()]
    inputs = [value("input_ids", [1, 1]), value("cur_len", [1])] + [value(name, window_shape) for name in state_names()]
    outputs = [value("logits", [1, 1, VOCAB])] + [value(name + "_out", window_shape) for name in state_names()]
    write_bundle(folder, g.nodes, inputs, outputs, g.inits,
                 {"author": "Aurivox tests", "states": states,
                  "inputs": [feature("input_ids", [1, 1], "int32"), feature("cur_len", [1], "int32")],
                  "outputs": [feature("logits", [1, 1, VOCAB], "float16")]})


def write_codec(folder):
    g = Graph()
    column = g.reshape("codes", [-1, 1])
    spread = g.op("MatMul", [column, g.const(np.full((1, HOP), 1.0 / CODEBOOK, dtype=np.float32))])
    g.reshape(spread, [1, -1], "audio")
    write_bundle(folder, g.nodes, [value("codes", [1, "n"])], [value("audio", [1, "samples"])], g.inits,
                 {"author": "Aurivox tests",
                  "inputs": [{"name": "codes", "dataType": "int32",
                              "shapeConstraint": {"ranges": [[1, 1], [1, MAX_CODES]]}}],
                  "outputs": [{"name": "audio", "dataType": "float32"}]})


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    cache = os.path.join(out, "cache", "neutts-vel")
    write_prefill(os.path.join(cache, "LM-Prefill-T768-M2048-fp16.mlmodelc"))
    write_decode(os.path.join(cache, "LM-Decode-M2048-fp16-stateful.mlmodelc"))
    write_codec(os.path.join(cache, "NeuCodec-Decoder-fp16.mlmodelc"))
    write_tokenizer(os.path.join(cache, "tokenizer.json"))
    os.makedirs(os.path.join(cache, "samples"))
    for voice, reference in VOICES.items():
        with open(os.path.join(cache, "samples", voice + ".json"), "w") as handle:
            json.dump(reference, handle, ensure_ascii=False)
    broken = os.path.join(out, "broken")
    for name, bundle, output in (("prefill_no_kv_v", "LM-Prefill-T768-M2048-fp16", "kv_v"),
                                 ("decode_no_logits", "LM-Decode-M2048-fp16-stateful", "logits"),
                                 ("codec_no_audio", "NeuCodec-Decoder-fp16", "audio")):
        renamed_output(os.path.join(cache, bundle + ".mlmodelc"), os.path.join(broken, name + ".mlmodelc"), output)
    write_prefill(os.path.join(broken, "prefill_short_logits.mlmodelc"), vocab=6000)
    with open(os.path.join(out, "models.json"), "w") as handle:
        json.dump({"vocab": VOCAB, "base": BASE, "end": END, "stopFrom": STOP_FROM, "scale": SCALE,
                   "voices": VOICES}, handle, indent=2, sort_keys=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
