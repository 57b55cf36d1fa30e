#!/usr/bin/python3
"""Writes stand-in bundles for the voice-activity detectors' tests and benchmarks.

usage: make_vad_models.py OUTPUT_FOLDER

Silero stand-ins take the real model's inputs, "audio_input" [1, 4160] (64 context samples,
then the 4,096 samples of the chunk), "hidden_state" [1, 128] and "cell_state" [1, 128]:

- "silero.mlmodelc": the chunk's mean square e gives r = e / (e + 7e-4) (about 0.85 once half
  a chunk holds espeak-ng speech); the next hidden state is max(r, hidden / 2) in all 128
  places and "vad_output" [1, 1] is its first value, so a loud chunk still lifts the one after
  it while the state is carried. "new_cell_state" is the cell state plus 1 (a chunk count).
- "silero_probe.mlmodelc": "vad_output" = the first context sample, "new_hidden_state" =
  audio_input[0:128] (the context and the chunk's first 64 samples), "new_cell_state" =
  audio_input[4032:4160] (the chunk's last 128 samples); the states go in times zero.
- Variants of "silero": "silero_substring" names its outputs "Silero_VAD_OUTPUT_prob",
  "Next_New_Hidden_State" and "NEW_CELL_STATE_out"; "silero_decoy" adds "Avad_output" (always
  0.5), which sorts before "vad_output"; "silero_short_hidden" gives 64 hidden values;
  "silero_no_output", "silero_no_hidden" and "silero_no_cell" name one output "probability",
  "hidden_next" or "cell_next"; "silero_broken" holds a model.onnx that is not a network.

FSMN stand-ins:

- "fsmn_frontend": "waveform" [1, n] (n up to 488,320) -> "features" [1, D, 400] with
  D = ceil(n / 160): every value of frame d is the sum of squares of samples 160 d ... 160 d
  + 159 (the missing tail counts as zeros). Samples arrive scaled by 32,768, so whole-number
  samples give exact sums. "fsmn_frontend_dense" makes a frame every 80 samples, without a
  length limit; "fsmn_frontend_single" makes one frame of the whole run; "fsmn_frontend_narrow"
  gives frames of 399 values; "fsmn_frontend_nofeatures" names its output "feature_maps".
- "fsmn_scorer": "feats" [1, B, 400], B one of 512, 1,024, 2,048, 3,072 -> "scores" [1, B, 2]:
  with x = feature 0 / 2^18, the silence probability is 0.2 * max(5 - x, 0), exactly 1 for a
  silent frame, exactly 0.2 at x = 4 and 0 from x = 5 on; value 1 is its complement.
  "fsmn_scorer_1024" takes only B = 1,024; "fsmn_scorer_short" scores only the first 10 frames;
  "fsmn_scorer_noscores" names its output "logits".
- "fsmn_frontend.mlpackage" and "fsmn_scorer.mlpackage": the two as uncompiled packages.
"""
import os
import shutil
import sys

import numpy as np
from onnx import helper, numpy_helper

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "coreml"))
from make_test_models import constant, tensor, write_bundle  # noqa: E402

OPSET = 11
AUDIO = 4160
CONTEXT = 64
STATE = 128
FRAME = 160
RUN = 488320
FEATURES = 400
BUCKETS = [512, 1024, 2048, 3072]
ENERGY_SCALE = 2.0 ** -18
SILERO_E0 = 7e-4


def ints(name, values):
    return numpy_helper.from_array(np.asarray(values, dtype=np.int64), name)


def feature(name, shape, constraint=None):
    entry = {"name": name, "dataType": "float32"}
    if shape is not None:
        entry["shape"] = shape
    if constraint is not None:
        entry["shapeConstraint"] = constraint
    return entry


def slice_node(source, start, end, axis, output, prefix):
    return (helper.make_node("Slice", [source, prefix + "_s", prefix + "_e", prefix + "_a"], [output]),
            [ints(prefix + "_s", [start]), ints(prefix + "_e", [end]), ints(prefix + "_a", [axis])])


def silero_inputs():
    return [tensor("audio_input", [1, AUDIO]), tensor("hidden_state", [1, STATE]), tensor("cell_state", [1, STATE])]


def silero_input_metadata():
    return [feature("audio_input", [1, AUDIO]), feature("hidden_state", [1, STATE]),
            feature("cell_state", [1, STATE])]


def silero(out, name, probability="vad_output", hidden="new_hidden_state", cell="new_cell_state",
           hidden_values=STATE, decoy=False):
    nodes, inits = [], []
    chunk, chunk_inits = slice_node("audio_input", CONTEXT, AUDIO, 1, "chunk", "chunk")
    nodes.append(chunk)
    inits += chunk_inits
    nodes += [helper.make_node("Mul", ["chunk", "chunk"], ["squares"]),
              helper.make_node("MatMul", ["squares", "mean_w"], ["energy"]),
              helper.make_node("Add", ["energy", "e0"], ["energy_plus"]),
              helper.make_node("Div", ["energy", "energy_plus"], ["ratio"]),
              helper.make_node("MatMul", ["ratio", "ones_row"], ["ratio_all"]),
              helper.make_node("Mul", ["hidden_state", "half"], ["held"]),
              # max(ratio, held) = held + relu(ratio - held)
              helper.make_node("Sub", ["ratio_all", "held"], ["rise"]),
              helper.make_node("Relu", ["rise"], ["rise_pos"]),
              helper.make_node("Add", ["held", "rise_pos"], ["smoothed"]),
              helper.make_node("Add", ["cell_state", "one"], [cell])]
    inits += [constant("mean_w", np.full((AUDIO - CONTEXT, 1), 1.0 / (AUDIO - CONTEXT))),
              constant("e0", [SILERO_E0]), constant("ones_row", np.ones((1, STATE))),
              constant("half", [0.5]), constant("one", [1.0])]
    first, first_inits = slice_node("smoothed", 0, 1, 1, probability, "first")
    nodes.append(first)
    inits += first_inits
    if hidden_values == STATE:
        nodes.append(helper.make_node("Identity", ["smoothed"], [hidden]))
    else:
        short, short_inits = slice_node("smoothed", 0, hidden_values, 1, hidden, "short")
        nodes.append(short)
        inits += short_inits
    outputs = [(probability, [1, 1]), (hidden, [1, hidden_values]), (cell, [1, STATE])]
    if decoy:
        nodes += [helper.make_node("Mul", [probability, "zero"], ["nothing"]),
                  helper.make_node("Add", ["nothing", "half"], ["Avad_output"])]
        inits.append(constant("zero", [0.0]))
        outputs.append(("Avad_output", [1, 1]))
    write_bundle(os.path.join(out, name + ".mlmodelc"), nodes, silero_inputs(),
                 [tensor(n, s) for n, s in outputs], inits,
                 {"inputs": silero_input_metadata(), "outputs": [feature(n, s) for n, s in outputs]}, opset=OPSET)


def silero_probe(out):
    nodes, inits = [], []
    for source, start, end, output, prefix in [("audio_input", 0, 1, "vad_output", "p"),
                                               ("audio_input", 0, STATE, "head", "h"),
                                               ("audio_input", AUDIO - STATE, AUDIO, "tail", "t")]:
        node, node_inits = slice_node(source, start, end, 1, output, prefix)
        nodes.append(node)
        inits += node_inits
    nodes += [helper.make_node("Mul", ["hidden_state", "zero"], ["hidden_zero"]),
              helper.make_node("Add", ["head", "hidden_zero"], ["new_hidden_state"]),
              helper.make_node("Mul", ["cell_state", "zero"], ["cell_zero"]),
              helper.make_node("Add", ["tail", "cell_zero"], ["new_cell_state"])]
    inits.append(constant("zero", [0.0]))
    outputs = [("vad_output", [1, 1]), ("new_hidden_state", [1, STATE]), ("new_cell_state", [1, STATE])]
    write_bundle(os.path.join(out, "silero_probe.mlmodelc"), nodes, silero_inputs(),
                 [tensor(n, s) for n, s in outputs], inits,
                 {"inputs": silero_input_metadata(), "outputs": [feature(n, s) for n, s in outputs]}, opset=OPSET)


def broken(out, name):
    folder = os.path.join(out, name + ".mlmodelc")
    os.makedirs(folder)
    with open(os.path.join(folder, "model.onnx"), "wb") as handle:
        handle.write(b"this is not a network")


def fsmn_frontend(out, name, step=FRAME, limit=RUN, output="features", width=FEATURES):
    if step is None:  # one frame for the whole run
        framing = [helper.make_node("GlobalAveragePool", ["squares"], ["frames"])]
    else:
        framing = [helper.make_node("Conv", ["squares", "frame_w"], ["energy"], kernel_shape=[step],
                                    strides=[step], pads=[0, step - 1]),
                   helper.make_node("Transpose", ["energy"], ["frames"], perm=[0, 2, 1])]
    nodes = [helper.make_node("Reshape", ["waveform", "row_shape"], ["row"]),
             helper.make_node("Mul", ["row", "row"], ["squares"])] + framing + [
             helper.make_node("MatMul", ["frames", "spread"], [output])]
    inits = [ints("row_shape", [1, 1, -1]), constant("spread", np.ones((1, width)))]
    if step is not None:
        inits.append(constant("frame_w", np.ones((1, 1, step))))
    metadata = {"inputs": [feature("waveform", [1, FRAME], {"ranges": [[1, 1], [1, limit]]})],
                "outputs": [feature(output, None)]}
    for suffix in ([".mlmodelc", ".mlpackage"] if name == "fsmn_frontend" else [".mlmodelc"]):
        write_bundle(os.path.join(out, name + suffix), nodes, [tensor("waveform", [1, "n"])],
                     [tensor(output, [1, "frames", width])], inits, metadata, opset=OPSET)


def fsmn_scorer(out, name, buckets=BUCKETS, output="scores", frames=None):
    first, first_inits = slice_node("feats", 0, 1, 2, "energy", "e")
    nodes = [first,
             helper.make_node("Mul", ["energy", "energy_scale"], ["x"]),
             helper.make_node("Sub", ["five", "x"], ["room"]),
             helper.make_node("Relu", ["room"], ["clipped"]),
             helper.make_node("Mul", ["clipped", "fifth"], ["silence"]),
             helper.make_node("Sub", ["one", "silence"], ["speech"]),
             helper.make_node("Concat", ["silence", "speech"], ["all_scores" if frames else output], axis=2)]
    if frames:
        head, head_inits = slice_node("all_scores", 0, frames, 1, output, "head")
        nodes.append(head)
        first_inits = first_inits + head_inits
    inits = first_inits + [constant("energy_scale", [ENERGY_SCALE]), constant("five", [5.0]),
                           constant("fifth", [0.2]), constant("one", [1.0])]
    largest = [1, buckets[-1], FEATURES]
    constraint = {"enumerated": [[1, b, FEATURES] for b in buckets]} if len(buckets) > 1 else None
    metadata = {"inputs": [feature("feats", largest, constraint)], "outputs": [feature(output, None)]}
    for suffix in ([".mlmodelc", ".mlpackage"] if name == "fsmn_scorer" else [".mlmodelc"]):
        write_bundle(os.path.join(out, name + suffix), nodes, [tensor("feats", [1, "frames", FEATURES])],
                     [tensor(output, [1, "frames", 2])], inits, metadata, opset=OPSET)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    silero(out, "silero")
    silero_probe(out)
    silero(out, "silero_substring", probability="Silero_VAD_OUTPUT_prob", hidden="Next_New_Hidden_State",
           cell="NEW_CELL_STATE_out")
    silero(out, "silero_decoy", decoy=True)
    silero(out, "silero_short_hidden", hidden_values=64)
    silero(out, "silero_no_output", probability="probability")
    silero(out, "silero_no_hidden", hidden="hidden_next")
    silero(out, "silero_no_cell", cell="cell_next")
    broken(out, "silero_broken")

    fsmn_frontend(out, "fsmn_frontend")
    fsmn_frontend(out, "fsmn_frontend_dense", step=FRAME // 2, limit=None)
    fsmn_frontend(out, "fsmn_frontend_single", step=None)
    fsmn_frontend(out, "fsmn_frontend_narrow", width=FEATURES - 1)
    fsmn_frontend(out, "fsmn_frontend_nofeatures", output="feature_maps")
    fsmn_scorer(out, "fsmn_scorer")
    fsmn_scorer(out, "fsmn_scorer_1024", buckets=[1024])
    fsmn_scorer(out, "fsmn_scorer_short", frames=10)
    fsmn_scorer(out, "fsmn_scorer_noscores", output="logits")

    # Written last: the build waits for it.
    with open(os.path.join(out, "stamp"), "w") as handle:
        handle.write("ok\n")


if __name__ == "__main__":
    main(sys.argv[1])
