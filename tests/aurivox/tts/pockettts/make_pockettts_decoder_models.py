#!/usr/bin/python3
"""Writes stand-ins for the PocketTTS flow decoder and Mimi decoder, a language-pack folder with
the Mimi decoder's initial state, and numpy references of the flow decoder's seeded noise.

usage: make_pockettts_decoder_models.py OUTPUT_FOLDER

Flow decoders ("transformer_out" [1, 1024] and "latent_init" [1, 32] in, float32 unless said):
- "flow_decoder_fused.mlmodelc": "latent_final" [1, 32] = latent_init + the first 32 values of
  transformer_out, so with a zero transformer output the prediction is the noise itself.
- "flow_decoder_fallback.mlmodelc": the same sum as its only output, "decoded_latent".
- "flow_decoder_half.mlmodelc": the same sum as "latent_final" in half precision.
- "flow_decoder_short.mlmodelc": "latent_final" [1, 16], the first 16 values of the sum only.

"mimi_decoder.mlmodelc": "latent" [1, 32] and the 24 canonical states in; out "audio" [1, 1, 1920]
in half precision and one output per state, named apart from the inputs ("g<group>_out_<n>", see
make_pockettts_models.mimi_shape_outputs), so discovery pairs them by shape and number. Each state's
next value is its value plus its step (its canonical index + 1, listed in models.json); audio
sample j = latent[j mod 32] + the value of the counter state "attn0_offset", so the audio shows the
state carried from frame to frame.

"pack/constants_bin/mimi_init_state/<name>.bin": every state of the Mimi decoder, value k of state
i being 100 i + k (the counter starts at 200).

"models.json" holds the steps, the counter, the pairing and "noise": per (seed, temperature) the
first frame's 32 noise values, computed in float32 (numpy products, the C library's logf, cosf and
sqrtf) from the seeded generator of make_pockettts_references.py (k1 then k2 per value,
u1 = k1 2^-24 + 2^-149, u2 = k2 2^-24, noise = sqrt(t) (sqrt(-2 ln u1) cos(6.283185 u2))).
"""
import ctypes
import ctypes.util
import json
import os
import shutil
import sys

import numpy as np

sys.dont_write_bytecode = True  # the imported generators live in the source tree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "coreml"))
from make_pockettts_models import Graph, feature, mimi_shape_outputs, value  # noqa: E402
from make_pockettts_references import Xoshiro  # noqa: E402
from make_test_models import write_bundle  # noqa: E402

WIDTH = 1024
LATENT = 32
AUDIO = [1, 1, 1920]
COUNTER = "attn0_offset"

# The canonical states with small shapes, several of them shared so that pairing by shape has
# more than one candidate to order.
MIMI_STATES = [
    ("upsample_partial", [1, 16, 4]),
    ("attn0_cache", [2, 1, 2, 3, 4]),
    ("attn0_offset", [1]),
    ("attn1_cache", [2, 1, 2, 3, 4]),
    ("attn1_offset", [1]),
    ("conv0_prev", [1, 8, 2]),
    ("conv0_first", [1]),
    ("convtr0_partial", [1, 16, 4]),
    ("res0_conv0_prev", [1, 8, 2]),
    ("res0_conv0_first", [1]),
    ("res0_conv1_prev", [1, 4, 1]),
    ("res0_conv1_first", [1]),
    ("convtr1_partial", [1, 8, 3]),
    ("res1_conv0_prev", [1, 8, 2]),
    ("res1_conv0_first", [1]),
    ("res1_conv1_prev", [1, 4, 1]),
    ("res1_conv1_first", [1]),
    ("convtr2_partial", [1, 8, 3]),
    ("res2_conv0_prev", [1, 8, 2]),
    ("res2_conv0_first", [1]),
    ("res2_conv1_prev", [1, 4, 1]),
    ("res2_conv1_first", [1]),
    ("conv_final_prev", [1, 8, 2]),
    ("conv_final_first", [1]),
]

NOISE_CASES = [(42, 1.0), (7, 0.49), (0x5DEECE66D2F1A3B7, 0.7)]


def flow_decoder(folder, output, kept=LATENT, half=False):
    g = Graph()
    leading = g.slice("transformer_out", 0, LATENT, 1)
    total = g.op("Add", ["latent_init", leading])
    if kept == LATENT:
        g.op("Identity", [total], output)
    else:
        g.op("Slice", [total, g.ints([0]), g.ints([kept]), g.ints([1])], output)
    inputs = [("transformer_out", [1, WIDTH]), ("latent_init", [1, LATENT])]
    metadata = {
        "inputs": [feature(n, s) for n, s in inputs],
        "outputs": [{"name": output, "dataType": "float16" if half else "float32", "shape": [1, kept]}],
    }
    write_bundle(folder, g.nodes, [value(n, s) for n, s in inputs], [value(output, [1, kept])], g.inits, metadata)


def steps():
    return {name: float(i + 1) for i, (name, _) in enumerate(MIMI_STATES)}


def mimi_decoder(folder):
    g = Graph()
    outputs, mapping = mimi_shape_outputs(MIMI_STATES)
    step = steps()
    for name, shape in MIMI_STATES:
        total = int(np.prod(shape))
        flat = g.reshape(name, [1, total])
        advanced = g.op("Add", [flat, g.const(np.full((1, total), step[name], dtype=np.float32))])
        g.reshape(advanced, shape, mapping[name])
    pattern = np.zeros((LATENT, AUDIO[2]), dtype=np.float32)
    for j in range(AUDIO[2]):
        pattern[j % LATENT, j] = 1.0
    tiled = g.op("MatMul", [g.reshape("latent", [1, LATENT]), g.const(pattern)])
    counter = g.op("MatMul", [g.scalar(COUNTER), g.const(np.ones((1, AUDIO[2]), dtype=np.float32))])
    g.reshape(g.op("Add", [tiled, counter]), AUDIO, "audio")

    inputs = [("latent", [1, LATENT])] + MIMI_STATES
    listed = [("audio", AUDIO)] + outputs
    metadata = {
        "inputs": [feature(n, s) for n, s in inputs],
        "outputs": [dict(feature(n, s), dataType="float16" if n == "audio" else "float32") for n, s in listed],
    }
    write_bundle(folder, g.nodes, [value(n, s) for n, s in inputs], [value(n, s) for n, s in listed], g.inits,
                 metadata)
    return mapping


def initial_state(folder):
    os.makedirs(folder)
    for i, (name, shape) in enumerate(MIMI_STATES):
        values = (100.0 * i + np.arange(int(np.prod(shape)))).astype("<f4")
        values.tofile(os.path.join(folder, name + ".bin"))


# The C library's single-precision functions. numpy's own float32 log and cos are other
# implementations that differ from them by up to 2 units in the last place, and the synthesizer's
# noise is defined by the single-precision functions, bit for bit.
LIBM = ctypes.CDLL(ctypes.util.find_library("m"))
for _name in ("logf", "cosf", "sqrtf"):
    getattr(LIBM, _name).restype = ctypes.c_float
    getattr(LIBM, _name).argtypes = [ctypes.c_float]


def single(function, x):
    return np.float32(function(ctypes.c_float(x)))


def noise(seed, temperature):
    rng = Xoshiro(seed)
    f32 = np.float32
    s = single(LIBM.sqrtf, f32(temperature))
    values = []
    for _ in range(LATENT):
        k1, _ = rng.unit_step()
        k2, _ = rng.unit_step()
        u1 = f32(k1) * f32(2.0 ** -24) + f32(2.0 ** -149)
        u2 = f32(k2) * f32(2.0 ** -24)
        radius = single(LIBM.sqrtf, f32(-2.0) * single(LIBM.logf, u1))
        values.append(float(s * (radius * single(LIBM.cosf, f32(6.283185) * u2))))
    return values


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    assert np.float32(6.283185).view(np.uint32) == 0x40C90FDA

    flow_decoder(os.path.join(out, "flow_decoder_fused.mlmodelc"), "latent_final")
    flow_decoder(os.path.join(out, "flow_decoder_fallback.mlmodelc"), "decoded_latent")
    flow_decoder(os.path.join(out, "flow_decoder_half.mlmodelc"), "latent_final", half=True)
    flow_decoder(os.path.join(out, "flow_decoder_short.mlmodelc"), "latent_final", kept=16)
    mapping = mimi_decoder(os.path.join(out, "mimi_decoder.mlmodelc"))
    initial_state(os.path.join(out, "pack", "constants_bin", "mimi_init_state"))

    with np.errstate(over="ignore"):
        cases = [{"seed": str(seed), "temperature": t, "values": noise(seed, t)} for seed, t in NOISE_CASES]
    with open(os.path.join(out, "models.json"), "w") as handle:
        json.dump({
            "mimiStates": {n: s for n, s in MIMI_STATES},
            "mimiSteps": steps(),
            "mimiCounter": COUNTER,
            "mimiMapping": [[n, mapping[n]] for n, _ in MIMI_STATES],
            "noise": cases,
        }, handle, indent=2)


if __name__ == "__main__":
    main(sys.argv[1])
