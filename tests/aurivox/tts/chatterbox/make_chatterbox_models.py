#!/usr/bin/python3
"""Writes stand-ins for the Chatterbox Wisp engine's four Core ML models, with the exact feature
names, shapes and element types the synthesizer exchanges with the real ones, and a cache folder
whose tables and default voice are written by numpy; the same for the multilingual engine (its
section below).

usage: make_chatterbox_models.py OUTPUT_FOLDER

Bundles (every prefill and decode array as the real models have it):
- "T3Wisp-Prefill-T512-M1536-fp16.mlmodelc": "inputs_embeds" float32 [1, 512, 768], "input_len"
  int32 [1]; outputs "logits" float32 [1, 1, 6563] and "kv_k", "kv_v" float16 [12, 1, 12, 1536,
  64] (12 layers of 1,179,648 values), built from small per-layer constants (KEYS, VALUES).
- "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc": "inputs_embeds" float32 [1, 1, 768], "cur_len"
  int32 [1]; output "logits" float16 [1, 1, 6563]; 24 float16 states "kv_k_<l>", "kv_v_<l>" of
  [1, 12, 1536, 64] (1,179,648 values) that show the network only their first WINDOW values.
- "FlowMean-N500-fp16.mlmodelc" / "FlowMean-N1000-fp16.mlmodelc" and "HiFT-T1000-fp16.mlmodelc" /
  "HiFT-T2000-fp16.mlmodelc": the flow and vocoder of both capacities (T token slots, F = 2T mel
  frames).

What they compute, so that tests can predict it (e[r][c]: row r, column c of "inputs_embeds"):
- Prefill: with n = input_len, target = e[n-1][0] + e[n-1][1] x (n - 1) + sum over all rows of
  e[r][2]; logits[j] = SCALE where j = target, else 0.
- Decode: target = e[0][0] + e[0][1] x cur_len + offset, logits as above; offset is 0 exactly when
  every state window holds what the prefill's caches hold there (a weighted sum of the
  differences), so a state seeded wrongly, or not at all, moves the token away. The states pass
  through unchanged.
  With the speech table's column 0 holding the next token and column 1 zero, feeding token t
  makes the next token row t's column 0: the table scripts the sequence.
- Flow: mel[b][f] = z[b][f] + 0.01 x tokens[f // 2] + 0.001 x (token_len - prompt_len) +
  embedding[0].
- Vocoder: audio[i] = noise[0][i] + mel[0][i // 480] + phase_vec[1], F x 480 samples.

The cache folder "cache/chatterbox-wisp" holds all four standard and both extended bundles and
"tables/tables.safetensors" ("text_emb" float16 [50276, 768], "speech_emb" float32 [6563, 768])
and "tables/voice-default.safetensors" ("t3_cond_emb" [1, COND_ROWS, 768], "prompt_feat" [1,
2P, 80], "prompt_token" int32 [1, P], "embedding" [1, 192]). The speech table scripts the chain
CHAIN: start of speech -> CHAIN[0] -> ... -> CHAIN[-1] -> stop. The tokenizer files are written by
make_chatterbox_tokenizer_data.py. "models.json" lists the numbers above. "broken/" holds copies
that give one output another name each ("prefill_no_kv_v", "decode_no_logits", "flow_no_mel",
"vocoder_no_audio") and a prefill whose logits score 6,000 ids ("prefill_short_logits").

"references.json" holds numpy's SplitMix64 sequences (raw values, uniforms and normals for a few
seeds) and the tokens a float32 numpy rendering of the sampling rule draws for random scores.
"""
import json
import os
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_bundle  # noqa: E402
from onnx import TensorProto, helper  # noqa: E402

HIDDEN = 768
PREFILL_ROWS = 512
VOCAB = 6563
LAYERS = 12
HEADS = 12
CONTEXT = 1536
HEAD_DIM = 64
LAYER_VALUES = HEADS * CONTEXT * HEAD_DIM
WINDOW = 4
SCALE = 1000.0
START, STOP = 6561, 6562
COND_ROWS = 10
PROMPT_TOKENS = 20
CHAIN = list(range(100, 160))
TEXT_ROWS = 50276

# Per-layer constants of the caches: layer l, head-dim position d. Whole numbers below 2,048, so
# the float16 caches hold them exactly.
KEYS = np.array([[l + 1 + 16 * d for d in range(HEAD_DIM)] for l in range(LAYERS)], dtype=np.float32)
VALUES = KEYS + 500


def value(name, shape):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


def feature(name, shape, data_type="float32"):
    return {"name": name, "dataType": data_type, "shape": shape}


class Graph(make_test_models.Graph):
    def reshape(self, x, shape, output=None):
        return self.op("Reshape", [x, self.ints(shape)], output)

    def slice(self, x, start, end, axis):
        return self.op("Slice", [x, self.ints([start]), self.ints([end]), self.ints([axis])])

    # [1, width] copies of a [1, 1] value.
    def spread(self, x, width):
        return self.op("MatMul", [x, self.const(np.ones((1, width), dtype=np.float32))])

    # The sum of a [1, width] value, [1, 1].
    def total(self, x, width):
        return self.op("MatMul", [x, self.const(np.ones((width, 1), dtype=np.float32))])

    def full(self, width, number):
        return self.const(np.full((1, width), number, dtype=np.float32))

    # relu(1 - |x|) of a [1, width] value: 1 where a whole-number x is 0, else 0. (Operands
    # always have equal shapes: the runtime broadcasts few operations.)
    def hat(self, x, width):
        magnitude = self.op("Add", [self.op("Relu", [x]), self.op("Relu", [self.op("Neg", [x])])])
        return self.op("Relu", [self.op("Sub", [self.full(width, 1.0), magnitude])])

    def index_row(self, width):
        return self.const(np.arange(width, dtype=np.float32).reshape(1, width))

    # logits [1, 1, vocab]: SCALE at the whole-number target [1, 1], 0 elsewhere.
    def logits(self, target, output, vocab=VOCAB):
        peak = self.hat(self.op("Sub", [self.index_row(vocab), self.spread(target, vocab)]), vocab)
        scaled = self.op("Mul", [peak, self.full(vocab, SCALE)])
        return self.reshape(scaled, [1, 1, vocab], output)

    def column(self, rows, index, count):
        return self.reshape(self.slice(rows, index, index + 1, 1), [1, count])


def cache_outputs(g, n, shape):
    """"kv_k" and "kv_v" of `shape` (layers first, 64 values a row last), from the [1, 1] input
    length n: each row of layer l is (l + 1) + 16 d, or (l + 501) + 16 d."""
    layers, head_dim = shape[0], shape[-1]
    rows_per_layer = int(np.prod(shape[1:-1]))
    # A [rows, 2] by [2, 64] product. The runtime expands no constants along several axes and wants
    # a computed first factor, so the [rows, 2] factors come from the input length (times 0, plus
    # 1) times their constant row.
    pattern = g.const(np.stack([np.ones(head_dim), 16 * np.arange(head_dim)]).astype(np.float32))
    one = g.op("Add", [g.op("Mul", [n, g.const([[0.0]])]), g.const([[1.0]])])
    for name, base in (("kv_k", 1), ("kv_v", 501)):
        layer = np.repeat(np.arange(layers, dtype=np.float32) + base, rows_per_layer)
        factors = np.stack([layer, np.ones_like(layer)], axis=1).reshape(1, -1)
        computed = g.reshape(g.op("MatMul", [one, g.const(factors)]), [layers * rows_per_layer, 2])
        g.reshape(g.op("MatMul", [computed, pattern]), shape, name)


def state_offset(g, layers, keys, values):
    """A weighted sum of the differences between every state window and the prefill's caches
    there (0 exactly when they agree); each state also passes through as "<name>_out"."""
    offset = None
    for l in range(layers):
        for kind, table in (("k", keys), ("v", values)):
            name = "kv_%s_%d" % (kind, l)
            window = g.reshape(name, [1, WINDOW])
            weights = np.array([[(l + 1) * (d + 1) * (2 if kind == "v" else 1) for d in range(WINDOW)]],
                               dtype=np.float32)
            diff = g.op("Mul", [g.op("Sub", [window, g.const(table[l:l + 1, :WINDOW])]), g.const(weights)])
            term = g.total(diff, WINDOW)
            offset = term if offset is None else g.op("Add", [offset, term])
            g.op("Identity", [name], name + "_out")
    return offset


def write_prefill(folder, vocab=VOCAB):
    g = Graph()
    rows = g.reshape("inputs_embeds", [PREFILL_ROWS, HIDDEN])
    c0, c1, c2 = (g.column(rows, i, PREFILL_ROWS) for i in range(3))
    n = g.reshape("input_len", [1, 1])
    last = g.op("Sub", [n, g.const([[1.0]])])
    mask = g.hat(g.op("Sub", [g.index_row(PREFILL_ROWS), g.spread(last, PREFILL_ROWS)]), PREFILL_ROWS)
    r0 = g.total(g.op("Mul", [mask, c0]), PREFILL_ROWS)
    r1 = g.total(g.op("Mul", [mask, c1]), PREFILL_ROWS)
    target = g.op("Add", [g.op("Add", [r0, g.op("Mul", [r1, last])]), g.total(c2, PREFILL_ROWS)])
    g.logits(target, "logits", vocab)
    shape = [LAYERS, 1, HEADS, CONTEXT, HEAD_DIM]
    cache_outputs(g, n, shape)
    inputs = [("inputs_embeds", [1, PREFILL_ROWS, HIDDEN]), ("input_len", [1])]
    outputs = [("logits", [1, 1, vocab]), ("kv_k", shape), ("kv_v", shape)]
    write_bundle(folder, g.nodes, [value(n_, s) for n_, s in inputs], [value(n_, s) for n_, s in outputs], g.inits,
                 {"author": "Aurivox tests",
                  "inputs": [feature("inputs_embeds", [1, PREFILL_ROWS, HIDDEN]), feature("input_len", [1], "int32")],
                  "outputs": [feature("logits", [1, 1, vocab]), feature("kv_k", shape, "float16"),
                              feature("kv_v", shape, "float16")]})


def state_names():
    return ["kv_%s_%d" % (kind, l) for l in range(LAYERS) for kind in ("k", "v")]


def write_decode(folder):
    g = Graph()
    e = g.reshape("inputs_embeds", [1, HIDDEN])
    e0, e1 = g.slice(e, 0, 1, 1), g.slice(e, 1, 2, 1)
    p = g.reshape("cur_len", [1, 1])
    offset = state_offset(g, LAYERS, KEYS, VALUES)
    target = g.op("Add", [g.op("Add", [e0, g.op("Mul", [e1, p])]), offset])
    g.logits(target, "logits")
    window_shape = [1, 1, 1, WINDOW]
    states = [{"name": name, "dataType": "float16", "shape": [1, HEADS, CONTEXT, HEAD_DIM], "window": window_shape,
               "input": name, "output": name + "_out"} for name in state_names()]
    inputs = [value("inputs_embeds", [1, 1, HIDDEN]), value("cur_len", [1])] + \
        [value(name, window_shape) for name in state_names()]
    outputs = [value("logits", [1, 1, VOCAB])] + [value(name + "_out", window_shape) for name in state_names()]
    write_bundle(folder, g.nodes, inputs, outputs, g.inits,
                 {"author": "Aurivox tests", "states": states,
                  "inputs": [feature("inputs_embeds", [1, 1, HIDDEN]), feature("cur_len", [1], "int32")],
                  "outputs": [feature("logits", [1, 1, VOCAB], "float16")]})


def write_flow(folder, tokens):
    frames = 2 * tokens
    g = Graph()
    up = g.reshape(g.op("MatMul", [g.reshape("tokens", [tokens, 1]), g.const(np.ones((1, 2), dtype=np.float32))]),
                   [1, frames])
    lengths = g.op("Sub", [g.reshape("token_len", [1, 1]), g.reshape("prompt_len", [1, 1])])
    first = g.slice("embedding", 0, 1, 1)
    row = g.op("Add", [g.op("Mul", [up, g.full(frames, 0.01)]),
                       g.spread(g.op("Add", [g.op("Mul", [lengths, g.const([[0.001]])]), first]), frames)])
    columns = g.op("MatMul", [g.reshape(row, [frames, 1]), g.const(np.ones((1, 80), dtype=np.float32))])
    bands = g.op("Transpose", [columns], perm=[1, 0])
    mel = g.op("Add", [g.reshape("z", [80, frames]), bands])
    g.reshape(mel, [1, 80, frames], "mel")
    # prompt_feat feeds nothing the tests read; it still has to reach the network.
    g.op("Identity", ["prompt_feat"], "prompt_feat_echo")
    inputs = [("tokens", [1, tokens], "int32"), ("token_len", [1], "int32"), ("prompt_len", [1], "int32"),
              ("prompt_feat", [1, frames, 80], "float32"), ("embedding", [1, 192], "float32"),
              ("z", [1, 80, frames], "float32")]
    write_bundle(folder, g.nodes, [value(n_, s) for n_, s, _ in inputs],
                 [value("mel", [1, 80, frames]), value("prompt_feat_echo", [1, frames, 80])], g.inits,
                 {"author": "Aurivox tests", "inputs": [feature(n_, s, t) for n_, s, t in inputs],
                  "outputs": [feature("mel", [1, 80, frames])]})


def write_vocoder(folder, frames):
    samples = frames * 480
    g = Graph()
    band0 = g.reshape(g.slice(g.reshape("mel", [80, frames]), 0, 1, 0), [frames, 1])
    up = g.reshape(g.op("MatMul", [band0, g.const(np.ones((1, 480), dtype=np.float32))]), [1, samples])
    noise0 = g.slice(g.reshape("noise", [9, samples]), 0, 1, 0)
    phase1 = g.slice(g.reshape("phase_vec", [1, 9]), 1, 2, 1)
    audio = g.op("Add", [g.op("Add", [noise0, up]), g.spread(phase1, samples)])
    g.reshape(audio, [1, samples], "audio")
    inputs = [("mel", [1, 80, frames]), ("phase_vec", [1, 9, 1]), ("noise", [1, 9, samples])]
    write_bundle(folder, g.nodes, [value(n_, s) for n_, s in inputs], [value("audio", [1, samples])], g.inits,
                 {"author": "Aurivox tests", "inputs": [feature(n_, s) for n_, s in inputs],
                  "outputs": [feature("audio", [1, samples])]})


def safetensors(tensors):
    """The bytes of a safetensors file: (name, dtype, shape, numpy array) in order."""
    header, data = {"__metadata__": {"format": "pt"}}, b""
    for name, dtype, shape, array in tensors:
        raw = np.ascontiguousarray(array).tobytes()
        header[name] = {"dtype": dtype, "shape": shape, "data_offsets": [len(data), len(data) + len(raw)]}
        data += raw
    text = json.dumps(header).encode()
    text += b" " * (-len(text) % 8)
    return len(text).to_bytes(8, "little") + text + data


def write_tables(folder):
    rng = np.random.default_rng(7)
    text = rng.uniform(-1, 1, (TEXT_ROWS, HIDDEN)).astype(np.float16)
    text[:, :3] = 0
    speech = rng.uniform(-1, 1, (VOCAB, HIDDEN)).astype(np.float32)
    speech[:, :3] = 0
    speech[:, 0] = STOP
    chain = [START] + CHAIN
    for token, following in zip(chain, chain[1:] + [STOP]):
        speech[token, 0] = following
    cond = rng.uniform(-1, 1, (COND_ROWS, HIDDEN)).astype(np.float32)
    cond[:, :3] = 0
    prompt = rng.integers(0, 6561, PROMPT_TOKENS).astype(np.int32)
    feat = rng.uniform(-1, 1, (2 * PROMPT_TOKENS, 80)).astype(np.float32)
    embedding = rng.uniform(-1, 1, 192).astype(np.float32)
    os.makedirs(os.path.join(folder, "tables"), exist_ok=True)
    with open(os.path.join(folder, "tables", "tables.safetensors"), "wb") as out:
        out.write(safetensors([("text_emb", "F16", [TEXT_ROWS, HIDDEN], text),
                               ("speech_emb", "F32", [VOCAB, HIDDEN], speech)]))
    with open(os.path.join(folder, "tables", "voice-default.safetensors"), "wb") as out:
        out.write(safetensors([("t3_cond_emb", "F32", [1, COND_ROWS, HIDDEN], cond),
                               ("prompt_feat", "F32", [1, 2 * PROMPT_TOKENS, 80], feat),
                               ("prompt_token", "I32", [1, PROMPT_TOKENS], prompt),
                               ("embedding", "F32", [1, 192], embedding)]))
    return {"promptTokens": prompt.tolist(), "embedding0": float(embedding[0]),
            "textEmbSample": [float(v) for v in text[12345, :8].astype(np.float32)],
            "condEmbSample": [float(v) for v in cond[3, :8]]}


MASK = (1 << 64) - 1


def splitmix(seed):
    """The raw values of SplitMix64 from `seed`, as numpy's wrapping uint64 arithmetic gives them."""
    state = np.uint64(seed)
    with np.errstate(over="ignore"):
        while True:
            state = state + np.uint64(0x9E3779B97F4A7C15)
            z = state
            z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
            z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
            yield int(z ^ (z >> np.uint64(31)))


def uniform(raw):
    return float(np.float64(raw >> 11) * np.float64(2.0 ** -53))


def normal(u1, u2):
    return float(np.float32(np.sqrt(-2.0 * np.log(max(u1, 1e-12))) * np.cos(6.283185307179586 * u2)))


def sample(scores, history, temperature, top_k, top_p, penalty, u):
    """The sampling rule in float32, sums taken id by id in ascending order."""
    f = np.float32
    s = scores.astype(np.float32).copy()
    if temperature > 0 and temperature != 1:
        s = s * (f(1) / f(temperature))
    if 1 <= top_k < len(s):
        theta = np.sort(s)[::-1][top_k - 1]
        s[s < theta] = -np.inf

    def probabilities(values):
        m = values.max()
        p = np.where(np.isneginf(values), f(0), np.exp(values - m)).astype(np.float32)
        z = f(0)
        for v in p:
            z = f(z + v)
        return p, z

    if top_p < 1:
        p, z = probabilities(s)
        order = sorted(range(len(s)), key=lambda i: (-p[i], i))
        cumulative = f(0)
        for rank, i in enumerate(order):
            cumulative = f(cumulative + f(p[i] / z))
            if cumulative >= f(top_p):
                for j in order[rank + 1:]:
                    s[j] = -np.inf
                break
    if penalty != 1:
        for i in sorted(set(history)):
            if np.isfinite(s[i]):
                s[i] = f(s[i] * f(penalty)) if s[i] < 0 else f(s[i] / f(penalty))
    p, z = probabilities(s)
    r = f(z * f(u))
    last = 0
    for i, v in enumerate(p):
        if v > 0:
            r = f(r - v)
            if r <= 0:
                return i
            last = i
    return last


def write_references(out):
    sequences = []
    for seed in (0, 42, MASK):
        values = splitmix(seed)
        raw = [next(values) for _ in range(8)]
        values = splitmix(seed)
        uniforms = [uniform(next(values)) for _ in range(4)]
        values = splitmix(seed)
        normals = []
        for _ in range(4):
            u1 = uniform(next(values))
            normals.append(normal(u1, uniform(next(values))))
        sequences.append({"seed": str(seed), "raw": [str(v) for v in raw], "uniforms": uniforms, "normals": normals})
    rng = np.random.default_rng(11)
    settings = [(0.8, 1000, 0.95, 1.2), (1.0, 0, 1.0, 1.0), (0.5, 50, 0.9, 2.0), (1.3, 6563, 0.5, 1.0),
                (0.0, 10, 0.99, 1.5), (0.8, 1, 0.95, 1.2), (2.0, 200, 0.0, 1.1)]
    cases = []
    for index, (temperature, top_k, top_p, penalty) in enumerate(settings * 2):
        scores = (rng.standard_normal(VOCAB) * 3).astype(np.float32)
        history = [int(v) for v in rng.integers(0, VOCAB, 40)] + [int(np.argmax(scores))]
        seed = int(rng.integers(0, 1 << 62))
        u = uniform(next(splitmix(seed)))
        cases.append({"temperature": temperature, "topK": top_k, "topP": top_p, "penalty": penalty,
                      "seed": str(seed), "history": history, "scores": [float(v) for v in scores],
                      "token": sample(scores, history, temperature, top_k, top_p, penalty, u)})
    with open(os.path.join(out, "references.json"), "w") as handle:
        json.dump({"splitmix": sequences, "sampling": cases}, handle)


def renamed_output(source, folder, output):
    """A copy of a bundle whose network and description call one output by another name."""
    import onnx
    shutil.copytree(source, folder)
    network = os.path.join(folder, "model.onnx")
    model = onnx.load(network)
    for node in model.graph.node:
        node.output[:] = [name + "_renamed" if name == output else name for name in node.output]
    for value_info in model.graph.output:
        if value_info.name == output:
            value_info.name = output + "_renamed"
    onnx.save(model, network)
    path = os.path.join(folder, "metadata.json")
    with open(path) as handle:
        metadata = json.load(handle)
    for described in metadata["outputs"]:
        if described["name"] == output:
            described["name"] = output + "_renamed"
    with open(path, "w") as handle:
        json.dump(metadata, handle, indent=2, sort_keys=True)


def write_broken(cache, out):
    """Bundles that fail the synthesizer: each names one output otherwise, and one prefill scores
    too few ids."""
    for name, bundle, output in (("prefill_no_kv_v", "T3Wisp-Prefill-T512-M1536-fp16", "kv_v"),
                                 ("decode_no_logits", "T3Wisp-Decode-M1536-fp16-stateful", "logits"),
                                 ("flow_no_mel", "FlowMean-N500-fp16", "mel"),
                                 ("vocoder_no_audio", "HiFT-T1000-fp16", "audio")):
        renamed_output(os.path.join(cache, bundle + ".mlmodelc"), os.path.join(out, name + ".mlmodelc"), output)
    write_prefill(os.path.join(out, "prefill_short_logits.mlmodelc"), vocab=6000)


# ---------------------------------------------------------------------------------------------
# The multilingual engine's stand-ins, in "cache/chatterbox-multilingual" (names, shapes, element
# types and state sizes as the real bundles have them):
# - "T3-Prefill-T256-M1024-fp16.mlmodelc": "inputs_embeds" float32 [2, 256, 1024], "input_len" int32
#   [1]; outputs "logits" float32 [2, 1, 8194], "align_attn" float32 [3, 2, 1024] and "kv_k", "kv_v"
#   float16 [30, 2, 16, 1024, 64] (30 layers of 2,097,152 values) built from ML_KEYS, ML_VALUES.
# - "T3-Decode-M1024-fp16-stateful.mlmodelc": "inputs_embeds" float32 [2, 1, 1024], "cur_len" int32
#   [1]; outputs "logits" float16 [2, 1, 8194] and "align_attn" float32 [3, 1, 1024]; 60 float16
#   states "kv_k_<l>", "kv_v_<l>" of [2, 16, 1024, 64] (2,097,152 values) that show the network
#   only their first WINDOW values.
# - "Flow-N500-fp16.mlmodelc" and "HiFT-T1000-fp16.mlmodelc": the Wisp standard capacity's flow and
#   vocoder stand-ins under the multilingual names (the same features).
# What they compute (e_s[r][c]: stream s, row r, column c of "inputs_embeds"):
# - Prefill, n = input_len: the conditional logits score SCALE at e_0[n-1][0] and the
#   unconditional ones at e_1[n-1][0] + 1; every head and query row of "align_attn" is 1 at key
#   n - 1 and 0 elsewhere.
# - Decode: the conditional logits score SCALE at e_0[0][0] + e_0[0][1] x cur_len + offset (offset
#   as the Wisp decode's: 0 exactly when the state windows hold what the prefill's caches hold
#   there), the unconditional ones at that target + 1; every head of "align_attn" is 1 at key
#   min(e_0[0][3], cur_len - e_0[0][4]) and 0 elsewhere: the tables script where attention peaks.
# The cache's tables ("text_emb" float16 [2454, 1024], "speech_emb" float32 [8194, 1024],
# "text_pos_emb" float32 [256, 1024], "speech_pos_emb" float32 [1024, 1024]) script the chain
# ML_CHAIN after the start of speech and, through the position table (column 3 = 34 + j - 1,
# column 4 = j + 2), an attention peak that walks through the text one position a step and stays
# on its last position. The voice has 34 conditioning rows and ML_PROMPT_TOKENS prompt tokens; the
# tokenizer file is the hand-made grapheme_mtl_test.json. "multilingual.json" lists the numbers.
# "broken-multilingual/" holds a prefill and a decode without "align_attn" and a prefill whose
# logits score 6,000 ids a stream.

ML_HIDDEN = 1024
ML_PREFILL_ROWS = 256
ML_VOCAB = 8194
ML_LAYERS = 30
ML_HEADS = 16
ML_CONTEXT = 1024
ML_STREAMS = 2
ML_TEXT_ROWS = 2454
ML_COND_ROWS = 34
ML_PROMPT_TOKENS = 20
ML_CHAIN = [300, 6563, 301, 8193] + list(range(302, 330))
ML_KEYS = np.array([[l + 1 + 16 * d for d in range(HEAD_DIM)] for l in range(ML_LAYERS)], dtype=np.float32)
ML_VALUES = ML_KEYS + 500


def ml_logits(g, target, output, vocab=ML_VOCAB):
    """[1, vocab]: SCALE at the whole-number target [1, 1], 0 elsewhere."""
    peak = g.hat(g.op("Sub", [g.index_row(vocab), g.spread(target, vocab)]), vocab)
    return g.op("Mul", [peak, g.full(vocab, SCALE)], output)


def ml_stream_logits(g, cond_target, uncond_target, output, vocab=ML_VOCAB):
    both = g.op("Concat", [ml_logits(g, cond_target, None, vocab), ml_logits(g, uncond_target, None, vocab)], axis=0)
    return g.reshape(both, [ML_STREAMS, 1, vocab], output)


def ml_attention(g, key, heads_rows, output):
    """[heads_rows, 1024] rows that are 1 at the whole-number key [1, 1], as [3, q, 1024]."""
    row = g.hat(g.op("Sub", [g.index_row(ML_CONTEXT), g.spread(key, ML_CONTEXT)]), ML_CONTEXT)
    stacked = g.op("Concat", [row] * heads_rows, axis=0)
    return g.reshape(stacked, [3, heads_rows // 3, ML_CONTEXT], output)


def write_ml_prefill(folder, vocab=ML_VOCAB):
    g = Graph()
    streams = g.reshape("inputs_embeds", [ML_STREAMS, ML_PREFILL_ROWS, ML_HIDDEN])
    n = g.reshape("input_len", [1, 1])
    last = g.op("Sub", [n, g.const([[1.0]])])
    mask = g.hat(g.op("Sub", [g.index_row(ML_PREFILL_ROWS), g.spread(last, ML_PREFILL_ROWS)]), ML_PREFILL_ROWS)
    targets = []
    for s in range(ML_STREAMS):
        rows = g.reshape(g.slice(streams, s, s + 1, 0), [ML_PREFILL_ROWS, ML_HIDDEN])
        targets.append(g.total(g.op("Mul", [mask, g.column(rows, 0, ML_PREFILL_ROWS)]), ML_PREFILL_ROWS))
    ml_stream_logits(g, targets[0], g.op("Add", [targets[1], g.const([[1.0]])]), "logits", vocab)
    ml_attention(g, last, 6, "align_attn")
    shape = [ML_LAYERS, ML_STREAMS, ML_HEADS, ML_CONTEXT, HEAD_DIM]
    cache_outputs(g, n, shape)
    inputs = [("inputs_embeds", [ML_STREAMS, ML_PREFILL_ROWS, ML_HIDDEN]), ("input_len", [1])]
    outputs = [("logits", [ML_STREAMS, 1, vocab]), ("align_attn", [3, 2, ML_CONTEXT]), ("kv_k", shape),
               ("kv_v", shape)]
    write_bundle(folder, g.nodes, [value(n_, s) for n_, s in inputs], [value(n_, s) for n_, s in outputs], g.inits,
                 {"author": "Aurivox tests",
                  "inputs": [feature("inputs_embeds", [ML_STREAMS, ML_PREFILL_ROWS, ML_HIDDEN]),
                             feature("input_len", [1], "int32")],
                  "outputs": [feature("logits", [ML_STREAMS, 1, vocab]), feature("align_attn", [3, 2, ML_CONTEXT]),
                              feature("kv_k", shape, "float16"), feature("kv_v", shape, "float16")]})


def ml_state_names():
    return ["kv_%s_%d" % (kind, l) for l in range(ML_LAYERS) for kind in ("k", "v")]


def write_ml_decode(folder):
    g = Graph()
    e = g.reshape(g.slice(g.reshape("inputs_embeds", [ML_STREAMS, ML_HIDDEN]), 0, 1, 0), [1, ML_HIDDEN])
    e0, e1, e3, e4 = (g.slice(e, i, i + 1, 1) for i in (0, 1, 3, 4))
    p = g.reshape("cur_len", [1, 1])
    offset = state_offset(g, ML_LAYERS, ML_KEYS, ML_VALUES)
    target = g.op("Add", [g.op("Add", [e0, g.op("Mul", [e1, p])]), offset])
    ml_stream_logits(g, target, g.op("Add", [target, g.const([[1.0]])]), "logits")
    ml_attention(g, g.op("Min", [e3, g.op("Sub", [p, e4])]), 3, "align_attn")
    window_shape = [1, 1, 1, WINDOW]
    states = [{"name": name, "dataType": "float16", "shape": [ML_STREAMS, ML_HEADS, ML_CONTEXT, HEAD_DIM],
               "window": window_shape, "input": name, "output": name + "_out"} for name in ml_state_names()]
    inputs = [value("inputs_embeds", [ML_STREAMS, 1, ML_HIDDEN]), value("cur_len", [1])] + \
        [value(name, window_shape) for name in ml_state_names()]
    outputs = [value("logits", [ML_STREAMS, 1, ML_VOCAB]), value("align_attn", [3, 1, ML_CONTEXT])] + \
        [value(name + "_out", window_shape) for name in ml_state_names()]
    write_bundle(folder, g.nodes, inputs, outputs, g.inits,
                 {"author": "Aurivox tests", "states": states,
                  "inputs": [feature("inputs_embeds", [ML_STREAMS, 1, ML_HIDDEN]), feature("cur_len", [1], "int32")],
                  "outputs": [feature("logits", [ML_STREAMS, 1, ML_VOCAB], "float16"),
                              feature("align_attn", [3, 1, ML_CONTEXT])]})


def write_ml_tables(folder):
    rng = np.random.default_rng(17)
    text = rng.uniform(-1, 1, (ML_TEXT_ROWS, ML_HIDDEN)).astype(np.float16)
    speech = rng.uniform(-1, 1, (ML_VOCAB, ML_HIDDEN)).astype(np.float32)
    text_pos = rng.uniform(-1, 1, (ML_PREFILL_ROWS, ML_HIDDEN)).astype(np.float32)
    speech_pos = rng.uniform(-1, 1, (ML_CONTEXT, ML_HIDDEN)).astype(np.float32)
    # Columns 0 to 4 script the models: the next token (0), its change per cache position (1), an
    # unused column (2) and the attention peak (3, 4).
    for table in (text, speech, text_pos, speech_pos):
        table[:, :5] = 0
    speech[:, 0] = STOP
    chain = [START] + ML_CHAIN
    for token, following in zip(chain, chain[1:] + [STOP]):
        speech[token, 0] = following
    for j in range(ML_CONTEXT):
        speech_pos[j, 3] = ML_COND_ROWS + j - 1
        speech_pos[j, 4] = j + 2
    cond = rng.uniform(-1, 1, (ML_COND_ROWS, ML_HIDDEN)).astype(np.float32)
    cond[:, :5] = 0
    prompt = rng.integers(0, 6561, ML_PROMPT_TOKENS).astype(np.int32)
    feat = rng.uniform(-1, 1, (2 * ML_PROMPT_TOKENS, 80)).astype(np.float32)
    embedding = rng.uniform(-1, 1, 192).astype(np.float32)
    os.makedirs(os.path.join(folder, "tables"), exist_ok=True)
    with open(os.path.join(folder, "tables", "tables.safetensors"), "wb") as out:
        out.write(safetensors([("text_emb", "F16", [ML_TEXT_ROWS, ML_HIDDEN], text),
                               ("speech_emb", "F32", [ML_VOCAB, ML_HIDDEN], speech),
                               ("text_pos_emb", "F32", [ML_PREFILL_ROWS, ML_HIDDEN], text_pos),
                               ("speech_pos_emb", "F32", [ML_CONTEXT, ML_HIDDEN], speech_pos)]))
    with open(os.path.join(folder, "tables", "voice-default.safetensors"), "wb") as out:
        out.write(safetensors([("t3_cond_emb", "F32", [1, ML_COND_ROWS, ML_HIDDEN], cond),
                               ("prompt_feat", "F32", [1, 2 * ML_PROMPT_TOKENS, 80], feat),
                               ("prompt_token", "I32", [1, ML_PROMPT_TOKENS], prompt),
                               ("embedding", "F32", [1, 192], embedding)]))
    return {"promptTokens": prompt.tolist(), "embedding0": float(embedding[0]),
            "textEmbSample": [float(v) for v in text[1234, 5:13].astype(np.float32)]}


def write_multilingual(out):
    cache = os.path.join(out, "cache", "chatterbox-multilingual")
    write_ml_prefill(os.path.join(cache, "T3-Prefill-T256-M1024-fp16.mlmodelc"))
    write_ml_decode(os.path.join(cache, "T3-Decode-M1024-fp16-stateful.mlmodelc"))
    write_flow(os.path.join(cache, "Flow-N500-fp16.mlmodelc"), 500)
    write_vocoder(os.path.join(cache, "HiFT-T1000-fp16.mlmodelc"), 1000)
    voice = write_ml_tables(cache)
    os.makedirs(os.path.join(cache, "tokenizer"), exist_ok=True)
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "grapheme_mtl_test.json"),
                os.path.join(cache, "tokenizer", "grapheme_mtl_merged_expanded_v1.json"))
    broken = os.path.join(out, "broken-multilingual")
    for name, bundle, output in (("prefill_no_align_attn", "T3-Prefill-T256-M1024-fp16", "align_attn"),
                                 ("decode_no_align_attn", "T3-Decode-M1024-fp16-stateful", "align_attn")):
        renamed_output(os.path.join(cache, bundle + ".mlmodelc"), os.path.join(broken, name + ".mlmodelc"), output)
    write_ml_prefill(os.path.join(broken, "prefill_short_logits.mlmodelc"), vocab=6000)
    with open(os.path.join(out, "multilingual.json"), "w") as handle:
        json.dump(dict(voice, condRows=ML_COND_ROWS, chain=ML_CHAIN, scale=SCALE, window=WINDOW), handle, indent=2,
                  sort_keys=True)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    cache = os.path.join(out, "cache", "chatterbox-wisp")
    write_prefill(os.path.join(cache, "T3Wisp-Prefill-T512-M1536-fp16.mlmodelc"))
    write_decode(os.path.join(cache, "T3Wisp-Decode-M1536-fp16-stateful.mlmodelc"))
    for tokens, flow, vocoder in ((500, "FlowMean-N500-fp16", "HiFT-T1000-fp16"),
                                  (1000, "FlowMean-N1000-fp16", "HiFT-T2000-fp16")):
        write_flow(os.path.join(cache, flow + ".mlmodelc"), tokens)
        write_vocoder(os.path.join(cache, vocoder + ".mlmodelc"), 2 * tokens)
    write_broken(cache, os.path.join(out, "broken"))
    voice = write_tables(cache)
    write_references(out)
    write_multilingual(out)
    with open(os.path.join(out, "models.json"), "w") as handle:
        json.dump(dict(voice, condRows=COND_ROWS, chain=CHAIN, scale=SCALE, window=WINDOW), handle, indent=2,
                  sort_keys=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
