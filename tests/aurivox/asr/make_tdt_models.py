#!/usr/bin/python3
"""Writes the tiny transducer model bundles the recognizer's tests load.

usage: make_tdt_models.py OUTPUT_FOLDER

Decode models (folder root):
  scripted_joint.mlmodelc        joint over a 1024-wide frame that reads its decision from the
                                 frame itself: token_id = frame[0], token_prob = frame[1],
                                 duration = frame[2] (a bin index); decoder_step is read and ignored
  scripted_joint_topk.mlmodelc   the same plus top_k_ids = frame[3:3+K], top_k_logits =
                                 frame[3+K:3+2K], K = 8
  joint_ids_only.mlmodelc        top_k_ids without top_k_logits
  joint_topk_mismatch.mlmodelc   8 top_k_ids, 6 top_k_logits
  joint_no_prob.mlmodelc         no description, and no token_prob output
  decoder.mlmodelc               prediction network, 2 layers: decoder = the label on all 640
                                 values ([1, 640, 1]), h_out = h_in + 1 (so the hidden state counts
                                 the network's runs), c_out = the label on every value
  broken.mlmodelc                a model.onnx that is no network

Model sets ("sets/<folder>/"), one per version with the bundle names and features the
recognizer expects, and a vocabulary holding a piece for every id below the blank id.
"""
import json
import os
import shutil
import sys

import numpy as np
from onnx import helper, numpy_helper

# The bundle writer and tensor helpers of the Core ML stand-in's own test models.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "coreml"))
from make_test_models import constant, tensor, write_bundle  # noqa: E402

HIDDEN = 640
TOP_K = 8


def shape_constant(name, shape):
    return numpy_helper.from_array(np.asarray(shape, dtype=np.int64), name)


def feature(name, shape, data_type="float32"):
    return {"name": name, "dataType": data_type, "shape": shape}


def selector(width, rows):
    """A [width, len(rows)] matrix whose column j picks frame value rows[j]."""
    matrix = np.zeros((width, len(rows)), dtype=np.float32)
    for column, row in enumerate(rows):
        matrix[row, column] = 1
    return matrix


def joint(folder, width=1024, ids=0, logits=0, describe=True, with_prob=True):
    """The scripted joint: each output is a fixed selection of encoder_step values."""
    nodes = [helper.make_node("Reshape", ["encoder_step", "frame_shape"], ["frame"]),
             helper.make_node("Reshape", ["decoder_step", "projection_shape"], ["projection"]),
             helper.make_node("MatMul", ["projection", "ignore"], ["nothing"])]
    initializers = [shape_constant("frame_shape", [1, width]), shape_constant("projection_shape", [1, HIDDEN]),
                    constant("ignore", np.zeros((HIDDEN, 1))), shape_constant("one_shape", [1, 1, 1])]
    outputs, described = [], []

    def pick(name, rows, shape, data_type):
        initializers.append(constant(name + "_pick", selector(width, rows)))
        initializers.append(shape_constant(name + "_shape", shape))
        nodes.append(helper.make_node("MatMul", ["frame", name + "_pick"], [name + "_flat"]))
        if name == "token_id":  # the projection is read, so the network takes it as an input
            nodes.append(helper.make_node("Add", [name + "_flat", "nothing"], [name + "_used"]))
            nodes.append(helper.make_node("Reshape", [name + "_used", name + "_shape"], [name]))
        else:
            nodes.append(helper.make_node("Reshape", [name + "_flat", name + "_shape"], [name]))
        outputs.append(tensor(name, shape))
        described.append(feature(name, shape, data_type))

    pick("token_id", [0], [1, 1, 1], "int32")
    if with_prob:
        pick("token_prob", [1], [1, 1, 1], "float32")
    pick("duration", [2], [1, 1, 1], "int32")
    if ids:
        pick("top_k_ids", list(range(3, 3 + ids)), [1, ids], "int32")
    if logits:
        pick("top_k_logits", list(range(3 + TOP_K, 3 + TOP_K + logits)), [1, logits], "float32")
    metadata = {"inputs": [feature("encoder_step", [1, width, 1]), feature("decoder_step", [1, HIDDEN, 1])],
                "outputs": described} if describe else None
    write_bundle(folder, nodes, [tensor("encoder_step", [1, width, 1]), tensor("decoder_step", [1, HIDDEN, 1])],
                 outputs, initializers, metadata)


def decoder(folder, layers=2):
    nodes = [helper.make_node("MatMul", ["targets", "ones"], ["label_row"]),
             helper.make_node("Reshape", ["target_length", "pair_shape"], ["length_pair"]),
             helper.make_node("MatMul", ["length_pair", "zeros"], ["length_row"]),
             helper.make_node("Add", ["label_row", "length_row"], ["projection_row"]),
             helper.make_node("Reshape", ["projection_row", "decoder_shape"], ["decoder"]),
             helper.make_node("Add", ["h_in", "one"], ["h_out"]),
             helper.make_node("Reshape", ["projection_row", "layer_shape"], ["label_layer"]),
             helper.make_node("Concat", ["label_layer"] * layers, ["label_layers"], axis=0),
             helper.make_node("Mul", ["c_in", "zero"], ["cleared"]),
             helper.make_node("Add", ["label_layers", "cleared"], ["c_out"])]
    initializers = [constant("ones", np.ones((1, HIDDEN))), constant("zeros", np.zeros((1, HIDDEN))),
                    shape_constant("pair_shape", [1, 1]), shape_constant("decoder_shape", [1, HIDDEN, 1]),
                    shape_constant("layer_shape", [1, 1, HIDDEN]), constant("one", [1.0]),
                    constant("zero", [0.0])]
    state = [layers, 1, HIDDEN]
    write_bundle(folder, nodes,
                 [tensor("targets", [1, 1]), tensor("target_length", [1]), tensor("h_in", state),
                  tensor("c_in", state)],
                 [tensor("decoder", [1, HIDDEN, 1]), tensor("h_out", state), tensor("c_out", state)],
                 initializers,
                 {"inputs": [feature("targets", [1, 1], "int32"), feature("target_length", [1], "int32"),
                             feature("h_in", state), feature("c_in", state)],
                  "outputs": [feature("decoder", [1, HIDDEN, 1]), feature("h_out", state),
                              feature("c_out", state)]})


SAMPLES, MEL_BINS = 240000, 128
MEL_FRAMES = SAMPLES // MEL_BINS


def preprocessor(folder, fused_width=None):
    """Split: audio to "mel" [1, 128, frames] and "mel_length". Fused: straight to "encoder"
    [1, width, frames] and "encoder_length"."""
    nodes = [helper.make_node("Reshape", ["audio_signal", "frames_shape"], ["framed"]),
             helper.make_node("Transpose", ["framed"], ["mel"], perm=[0, 2, 1]),
             helper.make_node("Mul", ["audio_length", "per_frame"], ["mel_length"])]
    initializers = [shape_constant("frames_shape", [1, MEL_FRAMES, MEL_BINS]), constant("per_frame", [1 / MEL_BINS])]
    outputs = [("mel", [1, MEL_BINS, MEL_FRAMES]), ("mel_length", [1])]
    if fused_width:
        nodes[1] = helper.make_node("Transpose", ["framed"], ["bins"], perm=[0, 2, 1])
        nodes[2] = helper.make_node("Mul", ["audio_length", "per_frame"], ["encoder_length"])
        nodes.append(helper.make_node("Concat", ["bins"] * (fused_width // MEL_BINS), ["encoder"], axis=1))
        outputs = [("encoder", [1, fused_width, MEL_FRAMES]), ("encoder_length", [1])]
    write_bundle(folder, nodes, [tensor("audio_signal", [1, SAMPLES]), tensor("audio_length", [1])],
                 [tensor(name, shape) for name, shape in outputs], initializers,
                 {"inputs": [feature("audio_signal", [1, SAMPLES]), feature("audio_length", [1], "int32")],
                  "outputs": [feature(name, shape, "int32" if name.endswith("_length") else "float32")
                              for name, shape in outputs]})


def encoder(folder, time_major=False, width=1024):
    """"mel" to "encoder" [1, width, frames] (or [1, frames, width]) and "encoder_length"."""
    nodes = [helper.make_node("Concat", ["mel"] * (width // MEL_BINS), ["stacked"], axis=1),
             helper.make_node("Identity", ["mel_length"], ["encoder_length"])]
    shape = [1, width, MEL_FRAMES]
    if time_major:
        nodes.append(helper.make_node("Transpose", ["stacked"], ["encoder"], perm=[0, 2, 1]))
        shape = [1, MEL_FRAMES, width]
    else:
        nodes.append(helper.make_node("Identity", ["stacked"], ["encoder"]))
    write_bundle(folder, nodes, [tensor("mel", [1, MEL_BINS, MEL_FRAMES]), tensor("mel_length", [1])],
                 [tensor("encoder", shape), tensor("encoder_length", [1])], [],
                 {"inputs": [feature("mel", [1, MEL_BINS, MEL_FRAMES]), feature("mel_length", [1], "int32")],
                  "outputs": [feature("encoder", shape), feature("encoder_length", [1], "int32")]})


# folder, blank id, decoder layers, encoder width, files: (preprocessor kind, encoders, decoder, joint, vocab)
SETS = [
    ("parakeet-tdt-0.6b-v2", 1024, 2, 1024, ["Encoder.mlmodelc"], "Decoder.mlmodelc", "JointDecision.mlmodelc",
     "parakeet_vocab.json", False),
    ("parakeet-tdt-0.6b-v3", 8192, 2, 1024, ["Encoder.mlmodelc", "Encoder_v2.mlmodelc", "EncoderInt4.mlmodelc"],
     "Decoder.mlmodelc", "JointDecisionv3.mlmodelc", "parakeet_vocab.json", True),
    ("parakeet-brisle", 8192, 2, 1024, ["Encoder.mlmodelc"], "Decoder.mlmodelc", "JointDecisionv3.mlmodelc",
     "parakeet_vocab.json", True),
    ("parakeet-vantor", 8192, 2, 1024, ["Encoder.mlmodelc"], "Decoder.mlmodelc", "JointDecisionv3.mlmodelc",
     "parakeet_vocab.json", True),
    ("parakeet-tdt-ctc-110m", 1024, 1, 512, [], "Decoder.mlmodelc", "JointDecision.mlmodelc",
     "parakeet_vocab.json", False),
    ("parakeet-ja", 3072, 2, 1024, ["Encoder.mlmodelc"], "Decoderv2.mlmodelc", "Jointerv2.mlmodelc", "vocab.json",
     False),
]


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)

    joint(os.path.join(out, "scripted_joint.mlmodelc"))
    joint(os.path.join(out, "scripted_joint_topk.mlmodelc"), ids=TOP_K, logits=TOP_K)
    joint(os.path.join(out, "joint_ids_only.mlmodelc"), ids=TOP_K)
    joint(os.path.join(out, "joint_topk_mismatch.mlmodelc"), ids=8, logits=6)
    joint(os.path.join(out, "joint_no_prob.mlmodelc"), describe=False, with_prob=False)
    decoder(os.path.join(out, "decoder.mlmodelc"))
    os.makedirs(os.path.join(out, "broken.mlmodelc"))
    with open(os.path.join(out, "broken.mlmodelc", "model.onnx"), "wb") as broken:
        broken.write(b"not a network")

    for folder, blank, layers, width, encoders, decoder_name, joint_name, vocab, top_k in SETS:
        at = os.path.join(out, "sets", folder)
        preprocessor(os.path.join(at, "Preprocessor.mlmodelc"), None if encoders else width)
        for index, name in enumerate(encoders):
            # Both layouts occur: the precision variants of v3 are time-major.
            encoder(os.path.join(at, name), time_major=index > 0, width=width)
        decoder(os.path.join(at, decoder_name), layers)
        joint(os.path.join(at, joint_name), width, TOP_K if top_k else 0, TOP_K if top_k else 0)
        with open(os.path.join(at, vocab), "w") as out_vocab:
            json.dump(["\u2581t%d" % i for i in range(blank)], out_vocab)

    with open(os.path.join(out, "models.json"), "w") as done:
        json.dump({"sets": [entry[0] for entry in SETS]}, done)


if __name__ == "__main__":
    main(sys.argv[1])
