#!/usr/bin/python3
"""Writes stand-in LS-EEND bundles for the LS-EEND diarizer's tests.

usage: make_lseend_models.py OUTPUT_FOLDER

Every bundle takes the eight inputs of an LS-EEND model ("features" [1, melFrames, nMels],
"valid_mask" [chunkSize] and the six state tensors "enc_kv", "enc_scale", "enc_conv_cache",
"cnn_window", "dec_kv", "dec_scale") and gives its seven outputs ("probs" [1, chunkSize,
maxSpeakers] and the six "*_new" tensors). Its "config" record (snake_case keys) rides in the
creator-defined metadata.

- probs: output frame t looks at the subsampling mel frames of the chunk behind it (from
  contextSize + t * subsampling on); slot 0 scores the mean of the low bands 0-2, slot 1 of the
  high bands 5-7, slot 2 of the middle bands 3-4, each as sigmoid(2 * score - 6). The frames
  are normalised by their running mean, so a band lights its slot while it is 30 dB louder than
  its mean: a tone at 300 Hz over a noise floor lights slot 0, at 2,500 Hz slot 1, at 1,000 Hz
  slot 2, and the floor (or a band falling quiet) none.
- every "<name>_new" is "<name>" plus one step for the whole chunk: 1 + the mean square of the
  features + 0.01 * the sum of the mask. The state therefore advances by a chunk-dependent
  amount at every prediction, which the tests read back from the arrays the diarizer owns.

Bundles: "lseend.mlmodelc" (chunk 10, delay 3, 3 slots, 8 kHz, hop 80, window 200),
"lseend_delay12.mlmodelc" (the same with convDelay 12: the first two chunks are warm-up),
"lseend_noconfig.mlmodelc" (creator metadata without "config"), "lseend_zeroheads.mlmodelc"
(nHeads 0), "lseend_overflow.mlmodelc" (nUnits 2^40, whose memory would overflow) and
"config.json" (the main bundle's record, for the tests to compare with).
"""
import json
import os
import shutil
import sys

import numpy as np
from onnx import helper, numpy_helper

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
from make_test_models import constant, tensor, write_bundle  # noqa: E402

OPSET = 11

MAIN = {
    "chunk_size": 10, "frame_duration_seconds": 0.02, "max_speakers": 3, "sample_rate": 8000,
    "max_nspks": 4, "hop_length": 80, "win_length": 200, "n_mels": 8, "context_size": 2,
    "subsampling": 2, "conv_delay": 3, "n_units": 8, "n_heads": 2, "enc_n_layers": 2,
    "dec_n_layers": 1, "conv_kernel_size": 3,
}

STATES = ["enc_kv", "enc_scale", "enc_conv_cache", "cnn_window", "dec_kv", "dec_scale"]


def ints(name, values):
    return numpy_helper.from_array(np.asarray(values, dtype=np.int64), name)


def state_shapes(c):
    head = c["n_units"] // c["n_heads"]
    return {
        "enc_kv": [c["enc_n_layers"], 1, c["n_heads"], head, head],
        "enc_scale": [c["enc_n_layers"], 1],
        "enc_conv_cache": [c["enc_n_layers"], 1, c["conv_kernel_size"], c["n_units"]],
        "cnn_window": [1, c["n_units"], 2 * c["conv_delay"]],
        "dec_kv": [c["dec_n_layers"], c["max_nspks"], c["n_heads"], head, head],
        "dec_scale": [c["dec_n_layers"], 1],
    }


def band_weights(mels, slots):
    """[mels, slots]: each slot's mean over its own bands."""
    groups = [range(0, 3), range(5, 8), range(3, 5)]
    w = np.zeros((mels, slots), dtype=np.float64)
    for slot in range(slots):
        w[list(groups[slot]), slot] = 1.0 / len(groups[slot])
    return w


def lseend_bundle(out, name, config, creator=None):
    c = config
    chunk, sub, context, mels, slots = c["chunk_size"], c["subsampling"], c["context_size"], c["n_mels"], c["max_speakers"]
    frames = (chunk - 1) * sub + 2 * context + 1
    shapes = state_shapes(c)
    # Output frame t averages its `sub` mel frames: one product over each row of sub * mels.
    w = np.vstack([band_weights(mels, slots) / sub] * sub) * 2.0
    nodes = [
        helper.make_node("Slice", ["features", "centre_start", "centre_end", "frame_axis"], ["centre"]),
        helper.make_node("Reshape", ["centre", "rows_shape"], ["rows"]),
        helper.make_node("Gemm", ["rows", "band_w", "band_b"], ["logits"], transB=1),
        helper.make_node("Sigmoid", ["logits"], ["activity"]),
        helper.make_node("Reshape", ["activity", "probs_shape"], ["probs"]),
        helper.make_node("Mul", ["features", "features"], ["squares"]),
        helper.make_node("Reshape", ["squares", "flat_features"], ["flat_squares"]),
        helper.make_node("MatMul", ["flat_squares", "feature_mean"], ["energy"]),
        helper.make_node("Reshape", ["valid_mask", "mask_row"], ["mask_flat"]),
        helper.make_node("MatMul", ["mask_flat", "mask_weight"], ["mask_part"]),
        helper.make_node("Add", ["energy", "mask_part"], ["partial_step"]),
        helper.make_node("Add", ["partial_step", "one"], ["step"]),
    ]
    initializers = [
        ints("centre_start", [context]), ints("centre_end", [context + chunk * sub]), ints("frame_axis", [1]),
        ints("rows_shape", [chunk, sub * mels]), constant("band_w", w.T), constant("band_b", np.full(slots, -6.0)),
        ints("probs_shape", [1, chunk, slots]), ints("flat_features", [1, frames * mels]),
        constant("feature_mean", np.full((frames * mels, 1), 1.0 / (frames * mels))),
        ints("mask_row", [1, chunk]), constant("mask_weight", np.full((chunk, 1), 0.01)),
        constant("one", np.ones((1, 1))),
    ]
    for state in STATES:
        count = int(np.prod(shapes[state]))
        nodes += [
            helper.make_node("Reshape", [state, state + "_flat_shape"], [state + "_flat"]),
            helper.make_node("MatMul", ["step", state + "_ones"], [state + "_step"]),
            helper.make_node("Add", [state + "_flat", state + "_step"], [state + "_sum"]),
            helper.make_node("Reshape", [state + "_sum", state + "_shape"], [state + "_new"]),
        ]
        initializers += [ints(state + "_flat_shape", [1, count]), constant(state + "_ones", np.ones((1, count))),
                         ints(state + "_shape", shapes[state])]
    inputs = [("features", [1, frames, mels]), ("valid_mask", [chunk])] + [(s, shapes[s]) for s in STATES]
    outputs = [("probs", [1, chunk, slots])] + [(s + "_new", shapes[s]) for s in STATES]
    metadata = {
        "author": "Aurivox tests", "description": "LS-EEND stand-in: band activity and stepping state",
        "creatorDefined": creator if creator is not None else {"config": json.dumps(c), "model": name},
        "inputs": [{"name": n, "dataType": "float32", "shape": s} for n, s in inputs],
        "outputs": [{"name": n, "dataType": "float32", "shape": s} for n, s in outputs],
    }
    write_bundle(os.path.join(out, name + ".mlmodelc"), nodes, [tensor(n, s) for n, s in inputs],
                 [tensor(n, s) for n, s in outputs], initializers, metadata, opset=OPSET)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    lseend_bundle(out, "lseend", MAIN)
    lseend_bundle(out, "lseend_delay12", dict(MAIN, conv_delay=12))
    lseend_bundle(out, "lseend_noconfig", MAIN, creator={"model": "lseend_noconfig", "chunk_size": "10"})
    # The broken records ride on a working network: only the record is wrong.
    lseend_bundle(out, "lseend_zeroheads", MAIN, creator={"config": json.dumps(dict(MAIN, n_heads=0))})
    lseend_bundle(out, "lseend_overflow", MAIN, creator={"config": json.dumps(dict(MAIN, n_units=1 << 40, n_heads=1))})
    with open(os.path.join(out, "config.json"), "w") as handle:
        json.dump(MAIN, handle, indent=2)


if __name__ == "__main__":
    main(sys.argv[1])
