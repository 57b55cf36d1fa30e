#!/usr/bin/python3
"""Writes stand-in model bundles for the Nemotron 3 diarizer's tests.

usage: make_nemotron3_models.py OUTPUT_FOLDER

Two sizes: "fast" (chunk 9, right context 4, FIFO 40, cache 264) and "tiny" (chunk 2, left and
right context 1, FIFO 6, cache 16). Per size, with P = cache + FIFO + chunk encoder frames:

- monolithic/Nemotron3Diarizer_<size>.mlmodelc: "chunk" [1, 8E, 128], "chunk_lengths",
  "spkcache" [1, S, 512], "spkcache_lengths", "fifo" [1, F, 512], "fifo_lengths" (int32 [1]) ->
  "speaker_preds" [1, P, 8], "speaker_preds_10ms" [1, 8P, 8], "chunk_pre_encode_embs"
  [1, E, 512], every output declared float16. The chunk's embeddings are its rows of 8 stacked
  mel frames times the projection in "pre_encode_proj_t.bin"; the packed rows are the valid
  cache rows, the valid FIFO rows and the chunk rows holding valid mel frames, in that order,
  chosen by the three lengths; padding rows predict 0.
- split/Nemotron3Diarizer_<size>_split.mlmodelc: "packed" [1, P, 512], "attn_bias"
  [1, 1, 1, P], "output_mask" [1, P, 1] -> the two predictions (declared float32); padding rows
  (bias -30000, mask 0) predict 0.
- Both predict speaker k of a row from its embedding's values 0 ... 127 (the mean log-mel
  energy of each band over the row's 8 frames): sigmoid(4 (ln(mean over bands 16k ... 16k + 15
  of exp(value)) + 8)), so a loud band in group k switches speaker k on. The 10 ms rows repeat
  each row 8 times.
- split/Nemotron3Diarizer_fast_undeclared.mlmodelc: the fast split graph without declared
  outputs; split/Nemotron3Diarizer_fast_misfit.mlmodelc: its 10 ms output shaped [1, P, 64]
  (the same values), which output backings of [1, 8P, 8] do not fit.
- package/Nemotron3Diarizer_fast.mlpackage: the fast monolithic graph as an uncompiled package.
- pre_encode_proj_t.bin: the projection, 1024 x 512 little-endian floats; learnable_sil_emb.bin:
  512 floats, -16 for the band values, 0 for the rest.
"""
import os
import shutil
import sys

import numpy as np
from onnx import helper, numpy_helper

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
from make_test_models import constant, tensor, write_bundle  # noqa: E402

SPEAKERS, DIMS, BANDS, FACTOR = 8, 512, 128, 8
OPSET = 11
SIZES = {"fast": (9, 0, 4, 40, 264), "tiny": (2, 1, 1, 6, 16)}


def shape_constant(name, values):
    return numpy_helper.from_array(np.asarray(values, dtype=np.int64), name)


def projection():
    rng = np.random.default_rng(20261215)
    w = np.zeros((FACTOR * BANDS, DIMS), dtype=np.float32)
    for f in range(FACTOR):
        for b in range(BANDS):
            w[f * BANDS + b, b] = 1.0 / FACTOR
    w[:, BANDS:] = rng.uniform(-0.05, 0.05, (FACTOR * BANDS, DIMS - BANDS))
    return w


def head(nodes, initializers, rows_input, rows):
    """Speaker logits [rows, 8] of the embedding rows [rows, 512]."""
    groups = np.zeros((DIMS, SPEAKERS), dtype=np.float32)
    for k in range(SPEAKERS):
        groups[16 * k:16 * (k + 1), k] = 1.0 / 16
    initializers += [constant("groups", groups), constant("eight", [8.0]), constant("four", [4.0]),
                     shape_constant("head_rows", [1, rows, DIMS]), shape_constant("rows_shape_2d", [rows, DIMS]),
                     constant("spread", np.ones((1, SPEAKERS))),
                     constant("repeat", np.tile(np.eye(SPEAKERS, dtype=np.float32), (1, FACTOR)))]
    # The runtime folds an activation straight after a product of two variable inputs into it
    # and then skips it; a reshape in between keeps the exponential.
    nodes += [helper.make_node("Reshape", [rows_input, "head_rows"], ["head_input"]),
              helper.make_node("Exp", ["head_input"], ["powers_3d"]),
              helper.make_node("Reshape", ["powers_3d", "rows_shape_2d"], ["powers"]),
              helper.make_node("MatMul", ["powers", "groups"], ["group_power"]),
              helper.make_node("Log", ["group_power"], ["group_log"]),
              helper.make_node("Add", ["group_log", "eight"], ["raised"]),
              helper.make_node("Mul", ["raised", "four"], ["logits"])]


def outputs(nodes, initializers, probabilities, rows, misfit=False):
    initializers += [shape_constant("preds_shape", [1, rows, SPEAKERS]),
                     shape_constant("hires_shape", [1, rows, FACTOR * SPEAKERS] if misfit else
                                    [1, rows * FACTOR, SPEAKERS])]
    nodes += [helper.make_node("Reshape", [probabilities, "preds_shape"], ["speaker_preds"]),
              helper.make_node("MatMul", [probabilities, "repeat"], ["repeated"]),
              helper.make_node("Reshape", ["repeated", "hires_shape"], ["speaker_preds_10ms"])]


def monolithic(folder, size, w):
    chunk_len, lc, rc, fifo, cache = size
    enc = chunk_len + lc + rc
    mel = enc * FACTOR
    packed = cache + fifo + enc
    columns = cache + fifo + enc
    # Packing: entry (r, c) of the selection is 1 when column c (a cache, FIFO or chunk row)
    # is valid and lands on packed row r. Target row and validity are affine in (l, C, n).
    target_a = np.zeros((3, columns), dtype=np.float32)
    target_b = np.zeros(columns, dtype=np.float32)
    valid_a = np.zeros((3, columns), dtype=np.float32)
    valid_b = np.zeros(columns, dtype=np.float32)
    for c in range(columns):
        if c < cache:
            target_b[c] = c
            valid_a[0, c], valid_b[c] = 1, -c            # c < l
        elif c < cache + fifo:
            j = c - cache
            target_a[0, c], target_b[c] = 1, j           # l + j
            valid_a[1, c], valid_b[c] = 1, -j            # j < C
        else:
            j = c - cache - fifo
            target_a[0, c], target_a[1, c], target_b[c] = 1, 1, j  # l + C + j
            valid_a[2, c], valid_b[c] = 1, -FACTOR * j   # 8 j < n
    rows = np.arange(packed, dtype=np.float32)[:, None]
    tile = lambda m: np.tile(m[:, None, :], (1, packed, 1)).reshape(m.shape[0], -1)  # noqa: E731
    initializers = [
        constant("projection", w), constant("one", [1.0]), constant("minus", [-1.0]),
        constant("target_a", tile(target_a)), constant("target_b", (target_b[None, :] - rows).reshape(-1)),
        constant("valid_a", tile(valid_a)), constant("valid_b", np.tile(valid_b, packed)),
        constant("ones_column", np.ones((columns, 1))),
        shape_constant("stack_shape", [enc, FACTOR * BANDS]), shape_constant("embs_shape", [1, enc, DIMS]),
        shape_constant("cache_rows", [cache, DIMS]), shape_constant("fifo_rows", [fifo, DIMS]),
        shape_constant("scalar", [1, 1]), shape_constant("selection_shape", [packed, columns])]
    nodes = [
        helper.make_node("Reshape", ["chunk", "stack_shape"], ["stacked"]),
        helper.make_node("MatMul", ["stacked", "projection"], ["chunk_embs"]),
        helper.make_node("Reshape", ["chunk_embs", "embs_shape"], ["chunk_pre_encode_embs"]),
        helper.make_node("Reshape", ["spkcache", "cache_rows"], ["cache_embs"]),
        helper.make_node("Reshape", ["fifo", "fifo_rows"], ["fifo_embs"]),
        helper.make_node("Concat", ["cache_embs", "fifo_embs", "chunk_embs"], ["sources"], axis=0),
        helper.make_node("Reshape", ["spkcache_lengths", "scalar"], ["l"]),
        helper.make_node("Reshape", ["fifo_lengths", "scalar"], ["C"]),
        helper.make_node("Reshape", ["chunk_lengths", "scalar"], ["n"]),
        helper.make_node("Concat", ["l", "C", "n"], ["lengths"], axis=1),
        # eq = relu(1 - |target - r|)
        helper.make_node("MatMul", ["lengths", "target_a"], ["target_part"]),
        helper.make_node("Add", ["target_part", "target_b"], ["offset"]),
        helper.make_node("Mul", ["offset", "minus"], ["back"]),
        helper.make_node("Relu", ["offset"], ["above"]),
        helper.make_node("Relu", ["back"], ["below"]),
        helper.make_node("Add", ["above", "below"], ["distance"]),
        helper.make_node("Sub", ["one", "distance"], ["nearness"]),
        helper.make_node("Relu", ["nearness"], ["equal"]),
        # valid = min(1, relu(v))
        helper.make_node("MatMul", ["lengths", "valid_a"], ["valid_part"]),
        helper.make_node("Add", ["valid_part", "valid_b"], ["room"]),
        helper.make_node("Relu", ["room"], ["some"]),
        helper.make_node("Sub", ["one", "some"], ["short"]),
        helper.make_node("Relu", ["short"], ["closed"]),
        helper.make_node("Sub", ["one", "closed"], ["valid"]),
        helper.make_node("Mul", ["equal", "valid"], ["selection_flat"]),
        helper.make_node("Reshape", ["selection_flat", "selection_shape"], ["selection"]),
        helper.make_node("MatMul", ["selection", "sources"], ["packed_rows"]),
        helper.make_node("MatMul", ["selection", "ones_column"], ["row_valid"]),
        helper.make_node("MatMul", ["row_valid", "spread"], ["row_mask"])]
    head(nodes, initializers, "packed_rows", packed)
    nodes += [helper.make_node("Sigmoid", ["logits"], ["probabilities"]),
              helper.make_node("Mul", ["probabilities", "row_mask"], ["masked"])]
    outputs(nodes, initializers, "masked", packed)
    inputs = [("chunk", [1, mel, BANDS], "float32"), ("chunk_lengths", [1], "int32"),
              ("spkcache", [1, cache, DIMS], "float32"), ("spkcache_lengths", [1], "int32"),
              ("fifo", [1, fifo, DIMS], "float32"), ("fifo_lengths", [1], "int32")]
    outs = [("speaker_preds", [1, packed, SPEAKERS]), ("speaker_preds_10ms", [1, packed * FACTOR, SPEAKERS]),
            ("chunk_pre_encode_embs", [1, enc, DIMS])]
    write_bundle(folder, nodes, [tensor(n, s) for n, s, _ in inputs], [tensor(n, s) for n, s in outs], initializers,
                 {"inputs": [{"name": n, "dataType": t, "shape": s} for n, s, t in inputs],
                  "outputs": [{"name": n, "dataType": "float16", "shape": s} for n, s in outs]}, opset=OPSET)


def split(folder, size, declared=True, misfit=False):
    chunk_len, lc, rc, fifo, cache = size
    packed = cache + fifo + chunk_len + lc + rc
    initializers = [shape_constant("rows_shape", [packed, DIMS]), shape_constant("column", [packed, 1])]
    nodes = [helper.make_node("Reshape", ["packed", "rows_shape"], ["rows"]),
             helper.make_node("Reshape", ["attn_bias", "column"], ["bias"]),
             helper.make_node("Reshape", ["output_mask", "column"], ["mask"])]
    head(nodes, initializers, "rows", packed)
    nodes += [helper.make_node("MatMul", ["bias", "spread"], ["row_bias"]),
              helper.make_node("MatMul", ["mask", "spread"], ["row_mask"]),
              helper.make_node("Add", ["logits", "row_bias"], ["biased"]),
              helper.make_node("Sigmoid", ["biased"], ["probabilities"]),
              helper.make_node("Mul", ["probabilities", "row_mask"], ["masked"])]
    outputs(nodes, initializers, "masked", packed, misfit)
    inputs = [("packed", [1, packed, DIMS]), ("attn_bias", [1, 1, 1, packed]), ("output_mask", [1, packed, 1])]
    hires = [1, packed, FACTOR * SPEAKERS] if misfit else [1, packed * FACTOR, SPEAKERS]
    outs = [("speaker_preds", [1, packed, SPEAKERS]), ("speaker_preds_10ms", hires)]
    metadata = {"inputs": [{"name": n, "dataType": "float32", "shape": s} for n, s in inputs]}
    if declared:
        metadata["outputs"] = [{"name": n, "dataType": "float32"} if misfit else
                               {"name": n, "dataType": "float32", "shape": s} for n, s in outs]
    write_bundle(folder, nodes, [tensor(n, s) for n, s in inputs], [tensor(n, s) for n, s in outs], initializers,
                 metadata, opset=OPSET)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    w = projection()
    for name, size in SIZES.items():
        monolithic(os.path.join(out, "monolithic", "Nemotron3Diarizer_%s.mlmodelc" % name), size, w)
        split(os.path.join(out, "split", "Nemotron3Diarizer_%s_split.mlmodelc" % name), size)
    split(os.path.join(out, "split", "Nemotron3Diarizer_fast_undeclared.mlmodelc"), SIZES["fast"], declared=False)
    split(os.path.join(out, "split", "Nemotron3Diarizer_fast_misfit.mlmodelc"), SIZES["fast"], misfit=True)
    monolithic(os.path.join(out, "package", "Nemotron3Diarizer_fast.mlpackage"), SIZES["fast"], w)
    w.astype("<f4").tofile(os.path.join(out, "pre_encode_proj_t.bin"))
    silence = np.zeros(DIMS, dtype="<f4")
    silence[:BANDS] = -16.0
    silence.tofile(os.path.join(out, "learnable_sil_emb.bin"))
    with open(os.path.join(out, "stamp"), "w") as stamp:
        stamp.write("ok\n")


if __name__ == "__main__":
    main(sys.argv[1])
