#!/usr/bin/python3
"""Writes stand-ins for the PocketTTS stateful model: multifunction bundles whose functions
"prefill" and "generate" share the per-layer caches "k_cache<i>" and "v_cache<i>" as one state.

usage: make_pockettts_state_models.py OUTPUT_FOLDER

Every bundle has the real contract's inputs and outputs:
- prefill: "conditioning" float32 [1, 256, 1024], "valid_len" [1], "position" [1]; output
  "new_position" [1] (position + valid_len, one more in the skewed variant) unless the variant
  drops it.
- generate (the default function, network "model.onnx"): "sequence" [1, 1, 32], "latent_init"
  [1, 32], "position" [1]; outputs "latent_final" float16 [1, 1, 32] and "is_eos" [1, 1].
Each cache buffer holds 512 positions of 1,024 values ([1, 512, 16, 64], float16) but shows the
networks only its first 1,024 values (the state window), so a step moves few values; the rest of
every buffer is kept as written.

What the functions compute, so that tests can predict it (c = k_cache0[0], g = v_cache0[0],
p = "position", n = "valid_len", rows t of "conditioning" with values r[t][j]):
- prefill records its call in k_cache0: value 0 becomes c + 1 (the prefill calls since the
  buffer was zero) and values 64 (c + 1) + 0..4 become n, p, the number of rows whose first
  value is not 0, r[0][0] and r[n - 1][1023]. Every other value of every buffer stays.
- generate: latent_final[j] = sequence[j] + 2 x latent_init[j] + p + g, is_eos = 10 c + p - 100,
  and v_cache0[0] becomes g + 1 (the generate steps since the buffer was zero).
Whole numbers up to 2,048 survive the half-precision buffers exactly.

Bundles (VARIANTS): "pocket_state" (6 layers), and variants of fewer layers with padded 4-D
buffers, without "new_position", with buffers of 262,144 values, with float32 buffers, with
padded 3-D buffers, without "is_eos", with a 16-value "latent_final", and with a skewed
"new_position". "models.json" lists
them with the numbers above.
"""
import json
import os
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_functions  # noqa: E402
from onnx import TensorProto, helper  # noqa: E402

WIDTH = 1024
ROWS = 256
LATENT = 32
SHAPE = [1, 512, 16, 64]
WINDOW = [1, 1, 16, 64]
LOG_STRIDE = 64
EOS_OFFSET = 100.0
EOS_PER_PREFILL = 10.0

# name: (layers, buffer shape, element type, strides, window, what prefill adds to p + n for
#        "new_position" (None: no such output), generate has is_eos, latent_final values)
VARIANTS = {
    "pocket_state": (6, SHAPE, "float16", None, WINDOW, 0, True, LATENT),
    # Rows of 64 values laid 72 apart, as a device pads them.
    "pocket_state_padded": (2, SHAPE, "float16", [512 * 16 * 72, 16 * 72, 72, 1], WINDOW, 0, True, LATENT),
    "pocket_state_no_new_position": (1, SHAPE, "float16", None, WINDOW, None, True, LATENT),
    # A prefill that reports one position more than it was given rows.
    "pocket_state_skewed_position": (1, SHAPE, "float16", None, WINDOW, 1, True, LATENT),
    "pocket_state_half_size": (1, [1, 256, 16, 64], "float16", None, WINDOW, 0, True, LATENT),
    "pocket_state_float32": (1, SHAPE, "float32", None, WINDOW, 0, True, LATENT),
    "pocket_state_strided_3d": (1, [1, 512, WIDTH], "float16", [512 * 1100, 1100, 1], [1, 1, WIDTH], 0, True, LATENT),
    "pocket_state_no_eos": (1, SHAPE, "float16", None, WINDOW, 0, False, LATENT),
    "pocket_state_short_latent": (1, SHAPE, "float16", None, WINDOW, 0, True, 16),
}


def value(name, shape):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


def feature(name, shape, data_type="float32"):
    return {"name": name, "dataType": data_type, "shape": shape}


def cache_names(layers):
    return ["%s%d" % (kind, i) for i in range(layers) for kind in ("k_cache", "v_cache")]


class Graph(make_test_models.Graph):
    def reshape(self, x, shape, output=None):
        return self.op("Reshape", [x, self.ints(shape)], output)

    def slice(self, x, start, end, axis):
        return self.op("Slice", [x, self.ints([start]), self.ints([end]), self.ints([axis])])

    def full(self, width, number):
        return self.const(np.full((1, width), number, dtype=np.float32))

    # [1, width] copies of a [1, 1] value.
    def spread(self, x, width):
        return self.op("MatMul", [x, self.full(width, 1.0)])

    # relu(1 - |x|): 1 where a whole-number x is 0, else 0.
    def hat(self, x, width):
        magnitude = self.op("Add", [self.op("Relu", [x]), self.op("Relu", [self.op("Mul", [x, self.full(width, -1.0)])])])
        return self.op("Relu", [self.op("Sub", [self.full(width, 1.0), magnitude])])

    # The sum of a [1, width] value, [1, 1].
    def total(self, x, width):
        return self.op("MatMul", [x, self.const(np.ones((width, 1)))])

    def index_row(self, width):
        return self.const(np.arange(width, dtype=np.float32).reshape(1, width))

    def first_only(self):
        one_hot = np.zeros((1, WIDTH), dtype=np.float32)
        one_hot[0, 0] = 1
        return self.const(one_hot), self.const(1 - one_hot)


def prefill_function(layers, window, new_position):
    g = Graph()
    k0 = g.reshape("k_cache0", [1, WIDTH])
    calls = g.slice(k0, 0, 1, 1)
    n = g.reshape("valid_len", [1, 1])
    p = g.reshape("position", [1, 1])
    rows = g.reshape("conditioning", [ROWS, WIDTH])
    first_column = g.reshape(g.slice(rows, 0, 1, 1), [1, ROWS])
    last_column = g.reshape(g.slice(rows, WIDTH - 1, WIDTH, 1), [1, ROWS])
    filled = g.total(g.op("Sub", [g.full(ROWS, 1.0), g.hat(first_column, ROWS)]), ROWS)
    first = g.slice(first_column, 0, 1, 1)
    last_row = g.spread(g.op("Add", [n, g.const([[-1.0]])]), ROWS)
    last = g.total(g.op("Mul", [g.hat(g.op("Sub", [g.index_row(ROWS), last_row]), ROWS), last_column]), ROWS)

    base = g.spread(g.op("Add", [g.op("Mul", [calls, g.const([[float(LOG_STRIDE)]])]), g.const([[float(LOG_STRIDE)]])]),
                    WIDTH)
    offset = g.op("Sub", [g.index_row(WIDTH), base])
    written, covered = None, None
    for q, entry in enumerate([n, p, filled, first, last]):
        mask = g.hat(g.op("Sub", [offset, g.full(WIDTH, float(q))]), WIDTH)
        placed = g.op("Mul", [mask, g.spread(entry, WIDTH)])
        written = placed if written is None else g.op("Add", [written, placed])
        covered = mask if covered is None else g.op("Add", [covered, mask])
    one_hot, others = g.first_only()
    keep = g.op("Sub", [others, covered])
    counted = g.op("Mul", [g.spread(g.op("Add", [calls, g.const([[1.0]])]), WIDTH), one_hot])
    recorded = g.op("Add", [g.op("Add", [g.op("Mul", [k0, keep]), written]), counted])
    g.reshape(recorded, window, "k_cache0_out")
    for name in cache_names(layers)[1:]:
        g.op("Identity", [name], name + "_out")

    outputs_meta = []
    outputs = [value(name + "_out", window) for name in cache_names(layers)]
    if new_position is not None:
        g.reshape(g.op("Add", [g.op("Add", [p, n]), g.const([[float(new_position)]])]), [1], "new_position")
        outputs.insert(0, value("new_position", [1]))
        outputs_meta.append(feature("new_position", [1]))
    inputs = [("conditioning", [1, ROWS, WIDTH]), ("valid_len", [1]), ("position", [1])]
    return {"name": "prefill", "network": "prefill.onnx", "nodes": g.nodes, "initializers": g.inits,
            "inputs": [value(n_, s) for n_, s in inputs] + [value(c, window) for c in cache_names(layers)],
            "outputs": outputs, "inputs_meta": [feature(n_, s) for n_, s in inputs], "outputs_meta": outputs_meta}


def generate_function(layers, window, eos, latent_values):
    g = Graph()
    calls = g.slice(g.reshape("k_cache0", [1, WIDTH]), 0, 1, 1)
    v0 = g.reshape("v_cache0", [1, WIDTH])
    steps = g.slice(v0, 0, 1, 1)
    p = g.reshape("position", [1, 1])
    sequence = g.reshape("sequence", [1, LATENT])
    latent = g.op("Add", [g.op("Add", [sequence, g.op("Mul", ["latent_init", g.full(LATENT, 2.0)])]),
                          g.spread(g.op("Add", [p, steps]), LATENT)])
    if latent_values < LATENT:
        latent = g.slice(latent, 0, latent_values, 1)
    g.reshape(latent, [1, 1, latent_values], "latent_final")
    outputs = [value("latent_final", [1, 1, latent_values])]
    outputs_meta = [feature("latent_final", [1, 1, latent_values], "float16")]
    if eos:
        logit = g.op("Add", [g.op("Add", [g.op("Mul", [calls, g.const([[EOS_PER_PREFILL]])]), p]),
                             g.const([[-EOS_OFFSET]])])
        g.reshape(logit, [1, 1], "is_eos")
        outputs.append(value("is_eos", [1, 1]))
        outputs_meta.append(feature("is_eos", [1, 1]))
    one_hot, others = g.first_only()
    counted = g.op("Mul", [g.spread(g.op("Add", [steps, g.const([[1.0]])]), WIDTH), one_hot])
    g.reshape(g.op("Add", [g.op("Mul", [v0, others]), counted]), window, "v_cache0_out")
    for name in cache_names(layers):
        if name != "v_cache0":
            g.op("Identity", [name], name + "_out")
    outputs += [value(name + "_out", window) for name in cache_names(layers)]
    inputs = [("sequence", [1, 1, LATENT]), ("latent_init", [1, LATENT]), ("position", [1])]
    return {"name": "generate", "network": "model.onnx", "nodes": g.nodes, "initializers": g.inits,
            "inputs": [value(n_, s) for n_, s in inputs] + [value(c, window) for c in cache_names(layers)],
            "outputs": outputs, "inputs_meta": [feature(n_, s) for n_, s in inputs], "outputs_meta": outputs_meta}


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    listed = {}
    for name, (layers, shape, data_type, strides, window, new_position, eos, latent_values) in VARIANTS.items():
        states = []
        for cache in cache_names(layers):
            state = {"name": cache, "dataType": data_type, "shape": shape, "window": window,
                     "input": cache, "output": cache + "_out"}
            if strides:
                state["strides"] = strides
            states.append(state)
        write_functions(os.path.join(out, name + ".mlmodelc"),
                        [prefill_function(layers, window, new_position),
                         generate_function(layers, window, eos, latent_values)],
                        {"author": "Aurivox tests", "states": states}, default_function="generate")
        listed[name] = {"layers": layers, "bufferElements": int(np.prod(shape))}
    with open(os.path.join(out, "models.json"), "w") as handle:
        json.dump({"bundles": listed, "logStride": LOG_STRIDE, "eosOffset": EOS_OFFSET,
                   "eosPerPrefill": EOS_PER_PREFILL}, handle, indent=2, sort_keys=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
