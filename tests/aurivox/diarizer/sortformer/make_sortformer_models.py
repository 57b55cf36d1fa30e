#!/usr/bin/python3
"""Writes stand-in bundles for the Sortformer diarizers' tests, with the real models' exact
input and output names and the default preset's shapes.

usage: make_sortformer_models.py OUTPUT_FOLDER

Streaming: "chunk" [1,112,128], "chunk_lengths" [1], "spkcache" [1,188,512],
"spkcache_lengths" [1], "fifo" [1,40,512], "fifo_lengths" [1] (lengths int32) ->
"speaker_preds_out" [1,242,4], "chunk_pre_encoder_lengths_out" [1] (int32, chunk_lengths / 8)
and "chunk_pre_encoder_embs_out" [1,14,512].

- A model frame's embedding is a fixed projection of the mean of its 8 mel frames: value 0 is
  the mean of the low bands 8 ... 16 (about 190 to 380 Hz), value 1 the mean of the high bands
  84 ... 90 (about 2.8 to 3.2 kHz), the rest a small random projection.
- Every row's probabilities come from its embedding: slot 0 = sigmoid(value 0 + 9), slot 1 =
  sigmoid(value 1 + 9), slots 2 and 3 = sigmoid(-10). Silence (log floor, about -16.6) thus
  gives almost 0, a tone in a band almost 1.
- The rows are packed as the real model packs them: the spkcache_lengths valid cache rows, the
  fifo_lengths valid FIFO rows, then the chunk's chunk_lengths / 8 frames, zeros after.

Variants: "SortformerStream" (above); "SortformerStreamPlainNames" (outputs without "_out");
"SortformerStreamHalf" (float16 embeddings); "SortformerStreamMetadata" (creator metadata with
the default chunking), "SortformerStreamMismatch" (chunk_len 25), "SortformerStreamNoFifoKey"
(no fifo_len), "SortformerStreamBlank" ("40 " as fifo_len), "SortformerStreamSigned" ("+6",
"+1", ...); "SortformerStream.mlpackage" (uncompiled); "SortformerStreamNoCache" (the cache rows
left out: [1,54,4]); "SortformerStreamNoPreds" (no probabilities).

Offline: "SortformerOffline": "mel" [1,128,3072] mel-major + "mel_length" [1] (int32) ->
"speaker_preds" [1,384,4], the same slots per output frame of 8 mel frames.
"SortformerOfflineProbe" adds mel_length / 3072 to slot 3 of every frame.
"""
import json
import os
import shutil
import sys

import numpy as np
from onnx import helper, numpy_helper

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
from make_test_models import constant, tensor, write_bundle  # noqa: E402

MEL, CHUNK, SUB, DIM, FIFO, CACHE, SLOTS = 128, 112, 8, 512, 40, 188, 4
FRAMES = CHUNK // SUB
ROWS = CACHE + FIFO + FRAMES
LOW, HIGH = range(8, 17), range(84, 91)
OFFLINE_FRAMES = 3072
OPSET = 11


def shape(name, values):
    return numpy_helper.from_array(np.asarray(values, dtype=np.int64), name)


def projection():
    """[MEL, DIM]: the two band means and a small random rest."""
    rng = np.random.default_rng(49)
    w = rng.uniform(-0.01, 0.01, (MEL, DIM)).astype(np.float32)
    w[:, 0:2] = 0
    w[list(LOW), 0] = 1.0 / len(LOW)
    w[list(HIGH), 1] = 1.0 / len(HIGH)
    return w


def head():
    v = np.zeros((DIM, SLOTS), dtype=np.float32)
    v[0, 0] = 1
    v[1, 1] = 1
    bias = np.array([9, 9, -10, -10], dtype=np.float32)
    return v, bias


def streaming(out, name, outputs=("speaker_preds_out", "chunk_pre_encoder_lengths_out", "chunk_pre_encoder_embs_out"),
              embedding_type="float32", creator=None, with_cache=True, package=False, with_preds=True):
    preds_name, lengths_name, embs_name = outputs
    w = projection()
    frame_w = np.tile(w, (SUB, 1)) / SUB  # [SUB*MEL, DIM]: the mean of a model frame's mel frames
    v, bias = head()
    sources = (CACHE if with_cache else 0) + FIFO + FRAMES
    rows = sources

    # Per source row j: its packed target = c + a*S + b*F, its validity u = g + gs*S + gf*F + gc*Lc.
    c = np.zeros(sources, np.float32)
    a = np.zeros(sources, np.float32)
    b = np.zeros(sources, np.float32)
    g = np.zeros(sources, np.float32)
    gs = np.zeros(sources, np.float32)
    gf = np.zeros(sources, np.float32)
    gc = np.zeros(sources, np.float32)
    j = 0
    if with_cache:
        for i in range(CACHE):
            c[j], g[j], gs[j] = i, -i, 1
            j += 1
    for i in range(FIFO):
        c[j], a[j], g[j], gf[j] = i, 1 if with_cache else 0, -i, 1
        j += 1
    for i in range(FRAMES):
        c[j], a[j], b[j], g[j], gc[j] = i, 1 if with_cache else 0, 1, -i, 1
        j += 1

    nodes = [
        helper.make_node("Reshape", ["chunk", "chunk_frames"], ["framed"]),
        helper.make_node("MatMul", ["framed", "frame_w"], ["chunk_embs"]),
        helper.make_node("Reshape", ["chunk_embs", "embs_shape"], [embs_name]),
        helper.make_node("Mul", ["chunk_lengths", "eighth"], [lengths_name]),
        helper.make_node("Reshape", [lengths_name, "one_by_one"], ["lc"]),
        helper.make_node("Reshape", ["fifo_lengths", "one_by_one"], ["f"]),
        helper.make_node("Reshape", ["fifo", "fifo_rows"], ["fifo_flat"]),
    ]
    table = ["fifo_flat", "chunk_embs"]
    initializers = [
        shape("chunk_frames", [FRAMES, SUB * MEL]), constant("frame_w", frame_w),
        shape("embs_shape", [1, FRAMES, DIM]), constant("eighth", [1.0 / SUB]), shape("one_by_one", [1, 1]),
        shape("fifo_rows", [FIFO, DIM]), constant("v", v), constant("bias", np.tile(bias, (sources, 1))),
        constant("c", c[None, :]), constant("a", a[None, :]), constant("b", b[None, :]),
        constant("g", g[None, :]), constant("gs", gs[None, :]), constant("gf", gf[None, :]),
        constant("gc", gc[None, :]), constant("ones_row", np.ones((1, rows), np.float32)),
        constant("ones_col", np.ones((1, sources), np.float32)),
        shape("column", [sources, 1]),
        constant("r_grid", np.tile(np.arange(rows, dtype=np.float32), (sources, 1))),
        constant("grid_ones", np.ones((sources, rows), np.float32)),
        constant("grid_zeros", np.zeros((sources, rows), np.float32)),
        shape("preds_shape", [1, rows, SLOTS]),
    ]
    if with_cache:
        nodes += [helper.make_node("Reshape", ["spkcache_lengths", "one_by_one"], ["s"]),
                  helper.make_node("Reshape", ["spkcache", "cache_rows"], ["cache_flat"])]
        initializers.append(shape("cache_rows", [CACHE, DIM]))
        table = ["cache_flat"] + table
        target_terms = [("s", "a"), ("f", "b")]
        valid_terms = [("s", "gs"), ("f", "gf"), ("lc", "gc")]
    else:
        target_terms = [("f", "b")]
        valid_terms = [("f", "gf"), ("lc", "gc")]

    def weighted_sum(terms, base, result):
        last = base
        for k, (scalar, weights) in enumerate(terms):
            nodes.append(helper.make_node("MatMul", [scalar, weights], [f"{result}_{k}"]))
            nodes.append(helper.make_node("Add", [last, f"{result}_{k}"], [f"{result}_sum{k}"]))
            last = f"{result}_sum{k}"
        return last

    nodes.append(helper.make_node("Concat", table, ["rows_table"], axis=0))
    nodes += [helper.make_node("MatMul", ["rows_table", "v"], ["logits_raw"]),
              helper.make_node("Add", ["logits_raw", "bias"], ["logits"]),
              helper.make_node("Sigmoid", ["logits"], ["row_preds"])]
    target = weighted_sum(target_terms, "c", "target")
    valid = weighted_sum(valid_terms, "g", "valid")
    nodes += [
        # gate = clamp(u, 0, 1) for whole numbers: relu(u) - relu(u - 1)
        helper.make_node("Relu", [valid], ["valid_pos"]),
        helper.make_node("Sub", [valid, "ones_col"], ["valid_less"]),
        helper.make_node("Relu", ["valid_less"], ["valid_less_pos"]),
        helper.make_node("Sub", ["valid_pos", "valid_less_pos"], ["gate"]),
        helper.make_node("Reshape", ["gate", "column"], ["gate_col"]),
        helper.make_node("MatMul", ["gate_col", "ones_row"], ["gate_grid"]),
        helper.make_node("Reshape", [target, "column"], ["target_col"]),
        helper.make_node("MatMul", ["target_col", "ones_row"], ["target_grid"]),
        # hat(r - target_j) = relu(1 - |r - target_j|), source rows down, output rows across
        helper.make_node("Sub", ["r_grid", "target_grid"], ["distance"]),
        helper.make_node("Sub", ["grid_zeros", "distance"], ["negated"]),
        helper.make_node("Relu", ["distance"], ["distance_pos"]),
        helper.make_node("Relu", ["negated"], ["negated_pos"]),
        helper.make_node("Add", ["distance_pos", "negated_pos"], ["magnitude"]),
        helper.make_node("Sub", ["grid_ones", "magnitude"], ["closeness"]),
        helper.make_node("Relu", ["closeness"], ["hat"]),
        helper.make_node("Mul", ["hat", "gate_grid"], ["placement"]),
    ]
    columns = []
    for k in range(SLOTS):
        pick = np.zeros((SLOTS, 1), np.float32)
        pick[k, 0] = 1
        initializers.append(constant(f"pick{k}", pick))
        nodes += [helper.make_node("MatMul", ["row_preds", f"pick{k}"], [f"slot{k}"]),
                  helper.make_node("MatMul", [f"slot{k}", "ones_row"], [f"slot{k}_grid"]),
                  helper.make_node("Mul", ["placement", f"slot{k}_grid"], [f"slot{k}_placed"]),
                  helper.make_node("ReduceSum", [f"slot{k}_placed"], [f"slot{k}_out"], axes=[0], keepdims=1)]
        columns.append(f"slot{k}_out")
    nodes += [helper.make_node("Concat", columns, ["packed_t"], axis=0),
              helper.make_node("Transpose", ["packed_t"], ["packed"], perm=[1, 0]),
              helper.make_node("Reshape", ["packed", "preds_shape"], [preds_name if with_preds else "scores"])]

    inputs = [("chunk", [1, CHUNK, MEL], "float32"), ("chunk_lengths", [1], "int32"),
              ("spkcache", [1, CACHE, DIM], "float32"), ("spkcache_lengths", [1], "int32"),
              ("fifo", [1, FIFO, DIM], "float32"), ("fifo_lengths", [1], "int32")]
    network_inputs = inputs if with_cache else [i for i in inputs if not i[0].startswith("spkcache")]
    graph_outputs = [(preds_name if with_preds else "scores", [1, rows, SLOTS], "float32"),
                     (lengths_name, [1], "int32"), (embs_name, [1, FRAMES, DIM], embedding_type)]
    metadata = {"inputs": [{"name": n, "dataType": t, "shape": s} for n, s, t in network_inputs],
                "outputs": [{"name": n, "dataType": t, "shape": s} for n, s, t in graph_outputs]}
    if creator is not None:
        metadata["creatorDefined"] = creator
    folder = os.path.join(out, name + (".mlpackage" if package else ".mlmodelc"))
    write_bundle(folder, nodes, [tensor(n, s) for n, s, _ in network_inputs],
                 [tensor(n, s) for n, s, _ in graph_outputs], initializers, metadata, opset=OPSET)


def offline(out, name, probe=False):
    w = projection()[:, 0:2]
    frame_w = np.tile(w, (SUB, 1)) / SUB
    v = np.zeros((2, SLOTS), np.float32)
    v[0, 0] = v[1, 1] = 1
    frames = OFFLINE_FRAMES // SUB
    bias = np.tile(np.array([9, 9, -10, -10], np.float32), (frames, 1))
    nodes = [helper.make_node("Reshape", ["mel", "bands_by_frames"], ["bands"]),
             helper.make_node("Transpose", ["bands"], ["frame_major"], perm=[1, 0]),
             helper.make_node("Reshape", ["frame_major", "output_frames"], ["framed"]),
             helper.make_node("MatMul", ["framed", "frame_w"], ["band_means"]),
             helper.make_node("MatMul", ["band_means", "v"], ["logits_raw"]),
             helper.make_node("Add", ["logits_raw", "bias"], ["logits"]),
             helper.make_node("Sigmoid", ["logits"], ["frame_preds"])]
    initializers = [shape("bands_by_frames", [MEL, OFFLINE_FRAMES]), shape("output_frames", [frames, SUB * MEL]),
                    constant("frame_w", frame_w), constant("v", v), constant("bias", bias),
                    shape("preds_shape", [1, frames, SLOTS])]
    inputs = [("mel", [1, MEL, OFFLINE_FRAMES], "float32")]
    if probe:
        spread = np.zeros((1, frames * SLOTS), np.float32)
        spread[0, 3::SLOTS] = 1.0 / OFFLINE_FRAMES
        nodes += [helper.make_node("Reshape", ["mel_length", "one_by_one"], ["length"]),
                  helper.make_node("MatMul", ["length", "spread"], ["length_row"]),
                  helper.make_node("Reshape", ["length_row", "frames_by_slots"], ["length_slots"]),
                  helper.make_node("Add", ["frame_preds", "length_slots"], ["probed"]),
                  helper.make_node("Reshape", ["probed", "preds_shape"], ["speaker_preds"])]
        initializers += [shape("one_by_one", [1, 1]), constant("spread", spread),
                         shape("frames_by_slots", [frames, SLOTS])]
        inputs.append(("mel_length", [1], "int32"))
    else:
        nodes.append(helper.make_node("Reshape", ["frame_preds", "preds_shape"], ["speaker_preds"]))
    outputs = [("speaker_preds", [1, frames, SLOTS], "float32")]
    metadata = {"inputs": [{"name": n, "dataType": t, "shape": s} for n, s, t in inputs],
                "outputs": [{"name": n, "dataType": t, "shape": s} for n, s, t in outputs]}
    write_bundle(os.path.join(out, name + ".mlmodelc"), nodes, [tensor(n, s) for n, s, _ in inputs],
                 [tensor(n, s) for n, s, _ in outputs], initializers, metadata, opset=OPSET)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    chunking = {"chunk_len": "6", "chunk_left_context": "1", "chunk_right_context": "7", "fifo_len": "40",
                "spkcache_len": "188"}
    streaming(out, "SortformerStream")
    streaming(out, "SortformerStreamPlainNames",
              outputs=("speaker_preds", "chunk_pre_encoder_lengths", "chunk_pre_encoder_embs"))
    streaming(out, "SortformerStreamHalf", embedding_type="float16")
    streaming(out, "SortformerStreamMetadata", creator=chunking)
    streaming(out, "SortformerStreamMismatch", creator=dict(chunking, chunk_len="25"))
    streaming(out, "SortformerStreamNoFifoKey", creator={k: v for k, v in chunking.items() if k != "fifo_len"})
    streaming(out, "SortformerStreamBlank", creator=dict(chunking, fifo_len="40 "))
    streaming(out, "SortformerStreamSigned", creator={k: "+" + v for k, v in chunking.items()})
    streaming(out, "SortformerStream", package=True)
    streaming(out, "SortformerStreamNoCache", with_cache=False)
    streaming(out, "SortformerStreamNoPreds", with_preds=False)
    offline(out, "SortformerOffline")
    offline(out, "SortformerOfflineProbe", probe=True)
    with open(os.path.join(out, "stamp"), "w") as stamp:
        json.dump({"streaming": ROWS}, stamp)


if __name__ == "__main__":
    main(sys.argv[1])
