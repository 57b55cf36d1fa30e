#!/usr/bin/python3
"""Writes stand-ins for the PocketTTS transformer models and descriptions of the Mimi decoder,
with the feature names and the full array shapes the synthesizer exchanges with the real ones.

usage: make_pockettts_models.py OUTPUT_FOLDER

Runnable bundles (6 layers; every array float32):
- "cond_prefill.mlmodelc": "conditioning" [1, 256, 1024], "valid_len" [1], "cache<i>"
  [2, 1, 512, 16, 64] and "position<i>" [1]; outputs "new_cache_<2i+1>_internal_tensor_assign_2"
  and "position_out_<n>" with the trailing numbers of POSITION_NUMBERS, listed in shuffled order.
- "cond_step.mlmodelc": the same with "conditioning" [1, 1, 1024] and no "valid_len";
  "cond_step_drift.mlmodelc" is one whose last layer's position runs one ahead per call.
- "flowlm_step.mlmodelc": "sequence" [1, 1, 32], "bos_emb" [32] (required) and the cache
  inputs; outputs as above plus "hidden_out" [1, 1, 1024] and "stop_logit" [1, 1, 1], the
  latter in half precision (the step reads an output through its element type).
  "flowlm_step_scripted.mlmodelc" is the same step whose EOS offset is value 3 of "cache0" and
  whose transformer output ignores "sequence" (bos_emb + p0 only; the sequence comes back as
  "sequence_echo" [1, 32]).
- "cond_prefill_ane.mlmodelc", "cond_step_ane.mlmodelc", "flowlm_step_ane.mlmodelc": the split
  layout: "k_cache<i>" and "v_cache<i>" [1, 512, 16, 64] and "position<i>" in, "new_k_cache<i>",
  "new_v_cache<i>", "new_position<i>" (and "transformer_out", "is_eos") out, no "bos_emb". They
  carry no metadata.json: the network's own inputs are then the contract, so a feature the
  network lacks (a "bos_emb" handed to the split step) is refused at prediction.

What the transformer stand-ins compute, so that tests can predict it:
- Positions: every "position" output is its input plus "valid_len" (prefill) or plus 1 (steps).
- Caches pass through unchanged except for the first three values of each key half (the first
  three floats of a combined cache, of a k_cache in the split layout), which record what went in.
  With p the layer's input position, n the tokens of the call (valid_len, or 1 for a step) and
  c[t] the t-th token of "conditioning":
    value 0 <- value 0 x 1000 + n                        (the token counts of the calls)
    value 1 <- value 1 + sum over t of (p + t + 1) x c[t][0]
    value 2 <- value 2 + sum over t of (p + t + 1) x c[t][1023]
  so values 1 and 2 sum, over every token ever fed, its absolute position + 1 times its first
  (last) value. The flow-LM step passes its caches through untouched.
- Flow-LM step: transformer output value j = sequence[j mod 32] (+ bos_emb[j mod 32] in the
  combined layout) + p0; EOS logit = p0 - EOS_OFFSET, p0 being layer 0's input position.

Descriptions only (a trivial network; discovery reads nothing else), in "described/":
- "cond_five_positions", "flowlm_no_eos", "cond_extras" (the cond outputs plus a [1, 1, 1024],
  a [1, 1, 1], a [2, 1, 256, 16, 64] and a [1, 1] output), "cond_odd_names" (seven caches whose
  names carry odd numbers or none, see ODD_CACHE_NAMES);
- "mimi_same_names", "mimi_by_shape", "mimi_extra_input" (one state input of a shape more than
  outputs of that shape), "mimi_no_audio" (no [1, 1, 1920] output, and an unmatched input too).
"models.json" lists the names the tests compare with.
"""
import json
import os
import random
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_bundle  # noqa: E402
from onnx import TensorProto, helper  # noqa: E402

LAYERS = 6
CACHE = [2, 1, 512, 16, 64]
HALF = [1, 512, 16, 64]
WIDTH = 1024
LATENT = 32
PREFILL_TOKENS = 256
EOS_OFFSET = 100.0
POSITION_NUMBERS = [9, 10, 57, 104, 151, 198]

# (name, the layer it sorts to; None for names that carry no layer index). Sorted: -1, then the
# three index-0 names by name, then index 2, then the unnumbered names by name.
ODD_CACHE_NAMES = [
    "new_cache_1_a",     # 0
    "new_cache_-1_x",    # -1 (a sign is accepted)
    "new_cache_+5_y",    # 2
    "new_cache_2_b",     # 0 ((2 - 1) / 2 truncates)
    "new_cache_0_c",     # 0 ((0 - 1) / 2 truncates toward zero)
    "new_cache_13",      # none: no "_" after the number
    "cache_3_z",         # none: not the prefix
]
ODD_CACHE_ORDER = ["new_cache_-1_x", "new_cache_0_c", "new_cache_1_a", "new_cache_2_b", "new_cache_+5_y",
                   "cache_3_z", "new_cache_13"]
# Position names: trailing numbers 9 before 10, and two without a number last, by name.
ODD_POSITION_NAMES = ["pos_10", "pos_9", "pos_x", "pos_100", "pos_a", "pos_11", "pos_1"]
ODD_POSITION_ORDER = ["pos_1", "pos_9", "pos_10", "pos_11", "pos_100", "pos_a", "pos_x"]

# The Mimi decoder's states (every canonical name but "res2_conv1_first", which these decoders
# lack, plus one the canonical list does not know), with shapes several of them share.
MIMI_STATES = [
    ("upsample_partial", [1, 512, 16]),
    ("attn0_cache", [2, 1, 8, 250, 64]),
    ("attn0_offset", [1]),
    ("attn1_cache", [2, 1, 8, 250, 64]),
    ("attn1_offset", [1]),
    ("conv0_prev", [1, 32, 6]),
    ("conv0_first", [1]),
    ("convtr0_partial", [1, 512, 8]),
    ("res0_conv0_prev", [1, 256, 2]),
    ("res0_conv0_first", [1]),
    ("res0_conv1_prev", [1, 128, 0]),
    ("res0_conv1_first", [1]),
    ("convtr1_partial", [1, 256, 5]),
    ("res1_conv0_prev", [1, 128, 2]),
    ("res1_conv0_first", [1]),
    ("res1_conv1_prev", [1, 128, 0]),
    ("res1_conv1_first", [1]),
    ("convtr2_partial", [1, 128, 4]),
    ("res2_conv0_prev", [1, 64, 2]),
    ("res2_conv0_first", [1]),
    ("res2_conv1_prev", [1, 64, 0]),
    ("conv_final_prev", [1, 64, 6]),
    ("conv_final_first", [1]),
    ("extra_state", [3, 3]),
]
LATENT_INPUT = ("latent", [1, 32])
AUDIO = [1, 1, 1920]


def value(name, shape):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


def feature(name, shape):
    return {"name": name, "dataType": "float32", "shape": shape}


def cache_out(i):
    return "new_cache_%d_internal_tensor_assign_2" % (2 * i + 1)


def position_out(i):
    return "position_out_%d" % POSITION_NUMBERS[i]


class Graph(make_test_models.Graph):
    def reshape(self, x, shape, output=None):
        return self.op("Reshape", [x, self.ints(shape)], output)

    def slice(self, x, start, end, axis):
        return self.op("Slice", [x, self.ints([start]), self.ints([end]), self.ints([axis])])

    # A [1] position plus a [1, 1] count, as [1] (the runtime adds no rank-1 values).
    def advanced(self, position, count, output):
        return self.reshape(self.op("Add", [self.scalar(position), count]), [1], output)

    # [1, 1] of a [1]-shaped network value.
    def scalar(self, x):
        return self.reshape(x, [1, 1])

    # The two position-weighted sums of one conditioning block: for column 0 and for column
    # 1023, sum over t of (p + t + 1) x c[t][column], each [1, 1].
    def digests(self, conditioning, tokens, position):
        rows = self.reshape(conditioning, [tokens, WIDTH])
        ones = self.const(np.ones((tokens, 1)))
        offsets = self.const(np.arange(tokens, dtype=np.float32).reshape(tokens, 1))
        next_position = self.op("Add", [self.scalar(position), self.const([[1.0]])])
        sums = []
        for column in (0, WIDTH - 1):
            values = self.reshape(self.slice(rows, column, column + 1, 1), [1, tokens])
            plain = self.op("MatMul", [values, ones])
            weighted = self.op("MatMul", [values, offsets])
            sums.append(self.op("Add", [self.op("Mul", [next_position, plain]), weighted]))
        return sums

    # The cache with its first three values rewritten as the module's docstring says.
    def recorded(self, cache, shape, count, digests, output):
        total = int(np.prod(shape))
        flat = self.reshape(cache, [1, total])
        first = self.slice(flat, 0, 1, 1)
        calls = self.op("Add", [self.op("Mul", [first, self.const([[1000.0]])]), count])
        column0 = self.op("Add", [self.slice(flat, 1, 2, 1), digests[0]])
        column1023 = self.op("Add", [self.slice(flat, 2, 3, 1), digests[1]])
        rest = self.slice(flat, 3, total, 1)
        joined = self.op("Concat", [calls, column0, column1023, rest], axis=1)
        return self.reshape(joined, shape, output)

    # [1, n] with value j = x[j mod 32], of a 32-value network value.
    def tiled(self, x):
        pattern = np.zeros((LATENT, WIDTH), dtype=np.float32)
        for j in range(WIDTH):
            pattern[j % LATENT, j] = 1.0
        return self.op("MatMul", [self.reshape(x, [1, LATENT]), self.const(pattern)])


def layer_inputs(split):
    names = []
    for i in range(LAYERS):
        if split:
            names += [("k_cache%d" % i, HALF), ("v_cache%d" % i, HALF)]
        else:
            names.append(("cache%d" % i, CACHE))
        names.append(("position%d" % i, [1]))
    return names


def conditioning_model(folder, tokens, split, shuffle, drift=False):
    """A conditioning model taking `tokens` tokens per call (256 with "valid_len", or 1); with
    `drift` the last layer's position advances by one more than the others'."""
    g = Graph()
    prefill = tokens > 1
    inputs = [("conditioning", [1, tokens, WIDTH])] + ([("valid_len", [1])] if prefill else []) + layer_inputs(split)
    count = g.scalar("valid_len") if prefill else g.const([[1.0]])
    outputs = []
    for i in range(LAYERS):
        position = "position%d" % i
        digests = g.digests("conditioning", tokens, position)
        if split:
            g.recorded("k_cache%d" % i, HALF, count, digests, "new_k_cache%d" % i)
            g.op("Identity", ["v_cache%d" % i], "new_v_cache%d" % i)
            outputs += [("new_k_cache%d" % i, HALF), ("new_v_cache%d" % i, HALF)]
            new_position = "new_position%d" % i
        else:
            g.recorded("cache%d" % i, CACHE, count, digests, cache_out(i))
            outputs.append((cache_out(i), CACHE))
            new_position = position_out(i)
        step = count
        if drift and i == LAYERS - 1:
            step = g.op("Add", [count, g.const([[1.0]])]) if prefill else g.const([[2.0]])
        g.advanced(position, step, new_position)
        outputs.append((new_position, [1]))
    write_runnable(folder, g, inputs, outputs, split, shuffle)


def step_model(folder, split, shuffle, scripted=False):
    """With `scripted` (combined layout) the EOS offset is value 3 of layer 0's cache instead of
    EOS_OFFSET, so a test's voice snapshot chooses the step at which speech ends, and the
    sequence input is left unused, so the NaN start frame never reaches the audio."""
    g = Graph()
    inputs = [("sequence", [1, 1, LATENT])] + ([] if split else [("bos_emb", [LATENT])]) + layer_inputs(split)
    outputs = []
    for i in range(LAYERS):
        position = "position%d" % i
        if split:
            g.op("Identity", ["k_cache%d" % i], "new_k_cache%d" % i)
            g.op("Identity", ["v_cache%d" % i], "new_v_cache%d" % i)
            outputs += [("new_k_cache%d" % i, HALF), ("new_v_cache%d" % i, HALF)]
            new_position = "new_position%d" % i
        else:
            g.op("Identity", ["cache%d" % i], cache_out(i))
            outputs.append((cache_out(i), CACHE))
            new_position = position_out(i)
        g.advanced(position, g.const([[1.0]]), new_position)
        outputs.append((new_position, [1]))
    p0 = g.scalar("position0")
    hidden = g.op("MatMul", [p0, g.const(np.ones((1, WIDTH)))])
    if not scripted:
        hidden = g.op("Add", [g.tiled("sequence"), hidden])
    if not split:
        hidden = g.op("Add", [hidden, g.tiled("bos_emb")])
    transformer, eos = ("transformer_out", "is_eos") if split else ("hidden_out", "stop_logit")
    g.reshape(hidden, [1, 1, WIDTH], transformer)
    if scripted:
        # The runtime refuses an input no node reads; this echo of a shape nothing looks for keeps it.
        g.reshape("sequence", [1, LATENT], "sequence_echo")
        outputs.append(("sequence_echo", [1, LATENT]))
        offset = g.slice(g.reshape("cache0", [1, int(np.prod(CACHE))]), 3, 4, 1)
        g.reshape(g.op("Add", [p0, g.op("Mul", [offset, g.const([[-1.0]])])]), [1, 1, 1], eos)
    else:
        g.reshape(g.op("Add", [p0, g.const([[-EOS_OFFSET]])]), [1, 1, 1], eos)
    outputs += [(transformer, [1, 1, WIDTH]), (eos, [1, 1, 1])]
    write_runnable(folder, g, inputs, outputs, split, shuffle, half=(eos,))


def write_runnable(folder, g, inputs, outputs, split, shuffle, half=()):
    listed = list(outputs)
    shuffle.shuffle(listed)
    metadata = None if split else {
        "inputs": [feature(name, shape) for name, shape in inputs],
        "outputs": [dict(feature(name, shape), dataType="float16" if name in half else "float32")
                    for name, shape in listed],
    }
    write_bundle(folder, g.nodes, [value(n, s) for n, s in inputs], [value(n, s) for n, s in listed], g.inits,
                 metadata)


def described(folder, inputs, outputs, shuffle):
    """A bundle whose description declares the given features over a network of one node."""
    listed = list(outputs)
    shuffle.shuffle(listed)
    write_bundle(folder, [helper.make_node("Identity", ["unused"], ["unused_out"])],
                 [value("unused", [1])], [value("unused_out", [1])], (),
                 {"inputs": [feature(n, s) for n, s in inputs], "outputs": [feature(n, s) for n, s in listed]})


def layer_outputs(count=LAYERS, positions=LAYERS):
    return [(cache_out(i), CACHE) for i in range(count)] + [(position_out(i), [1]) for i in range(positions)]


def mimi_shape_outputs(states, drop=None):
    """Outputs for the states, named "g<shape group>_out_<n>": the k-th state of a shape (in
    canonical order) gets n = 9 + 91 k, so that string order (100 before 9) differs from the
    numeric order that pairs them. Returns (outputs, mapping from state to output)."""
    by_shape = {}
    for name, shape in states:
        by_shape.setdefault(json.dumps(shape), []).append(name)
    outputs, mapping = [], {}
    for group, (key, names) in enumerate(by_shape.items()):
        for k, name in enumerate(names):
            output = "g%d_out_%d" % (group, 9 + 91 * k)
            mapping[name] = output
            if name != drop:
                outputs.append((output, json.loads(key)))
    return outputs, mapping


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    shuffle = random.Random(94)

    conditioning_model(os.path.join(out, "cond_prefill.mlmodelc"), PREFILL_TOKENS, False, shuffle)
    conditioning_model(os.path.join(out, "cond_step.mlmodelc"), 1, False, shuffle)
    step_model(os.path.join(out, "flowlm_step.mlmodelc"), False, shuffle)
    conditioning_model(os.path.join(out, "cond_step_drift.mlmodelc"), 1, False, shuffle, drift=True)
    step_model(os.path.join(out, "flowlm_step_scripted.mlmodelc"), False, random.Random(112), scripted=True)
    conditioning_model(os.path.join(out, "cond_prefill_ane.mlmodelc"), PREFILL_TOKENS, True, shuffle)
    conditioning_model(os.path.join(out, "cond_step_ane.mlmodelc"), 1, True, shuffle)
    step_model(os.path.join(out, "flowlm_step_ane.mlmodelc"), True, shuffle)

    d = os.path.join(out, "described")
    cond_inputs = [("conditioning", [1, PREFILL_TOKENS, WIDTH]), ("valid_len", [1])] + layer_inputs(False)
    step_inputs = [("sequence", [1, 1, LATENT]), ("bos_emb", [LATENT])] + layer_inputs(False)
    described(os.path.join(d, "cond_five_positions.mlmodelc"), cond_inputs, layer_outputs(positions=5), shuffle)
    described(os.path.join(d, "flowlm_no_eos.mlmodelc"), step_inputs,
              layer_outputs() + [("hidden_out", [1, 1, WIDTH])], shuffle)
    described(os.path.join(d, "cond_extras.mlmodelc"), cond_inputs,
              layer_outputs() + [("hidden_out", [1, 1, WIDTH]), ("stop_logit", [1, 1, 1]),
                                 ("new_cache_13_half", [2, 1, 256, 16, 64]), ("position_out_5", [1, 1])], shuffle)
    described(os.path.join(d, "cond_odd_names.mlmodelc"), cond_inputs,
              [(n, CACHE) for n in ODD_CACHE_NAMES] + [(n, [1]) for n in ODD_POSITION_NAMES], shuffle)

    mimi_inputs = [LATENT_INPUT] + MIMI_STATES
    audio = [("audio_out", AUDIO)]
    described(os.path.join(d, "mimi_same_names.mlmodelc"), mimi_inputs,
              audio + [(n, s) for n, s in MIMI_STATES if n != "extra_state"], shuffle)
    by_shape, by_shape_mapping = mimi_shape_outputs(MIMI_STATES)
    # A second output of the audio shape sorts after "audio_out" and is left over.
    described(os.path.join(d, "mimi_by_shape.mlmodelc"), mimi_inputs,
              audio + [("zz_audio_copy", AUDIO)] + by_shape, shuffle)
    # attn1_cache, the second state of its shape, is left without an output.
    extra, _ = mimi_shape_outputs(MIMI_STATES, drop="attn1_cache")
    described(os.path.join(d, "mimi_extra_input.mlmodelc"), mimi_inputs, audio + extra, shuffle)
    described(os.path.join(d, "mimi_no_audio.mlmodelc"), mimi_inputs, extra, shuffle)

    canonical = [n for n, _ in MIMI_STATES if n != "extra_state"]
    with open(os.path.join(out, "models.json"), "w") as handle:
        json.dump({
            "cacheOutputs": [cache_out(i) for i in range(LAYERS)],
            "positionOutputs": [position_out(i) for i in range(LAYERS)],
            "oddCacheOrder": ODD_CACHE_ORDER,
            "oddPositionOrder": ODD_POSITION_ORDER,
            "eosOffset": EOS_OFFSET,
            "mimiStates": {n: s for n, s in MIMI_STATES},
            "mimiByShape": [[n, by_shape_mapping[n]] for n in canonical],
        }, handle, indent=2)


if __name__ == "__main__":
    main(sys.argv[1])
