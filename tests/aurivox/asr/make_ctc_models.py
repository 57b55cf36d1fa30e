#!/usr/bin/python3
"""Writes the tiny Parakeet CTC model set the CTC tools' tests load and serve.

usage: make_ctc_models.py OUTPUT_FOLDER

"parakeet-ctc-110m-coreml/" holds what the hub repository "Orvella/parakeet-ctc-110m-coreml"
holds, small:
  MelSpectrogram.mlmodelc  "audio" [1, 240000] and "audio_length" [1] (int32) to
                           "melspectrogram_features" [1, 1, 1500], the mean power of each
                           160-sample frame, and "mel_length" [1] = audio_length / 160
  AudioEncoder.mlmodelc    "melspectrogram_features" [1, 1, 1500] and "mel_length" [1] to
                           "ctc_head_raw_output" [1, 1500, 33]: each frame's power times a fixed
                           row of 33 weights (32 pieces and the blank, id 32)
  vocab.json               the 32 pieces by decimal id
  tokenizer.json           a BPE description over the same pieces: "<unk>", the mark, the
                           letters a-z and a few merges ("th", "▁th", "er", "▁the")
"models.json" is written last.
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

SAMPLES = 240000
HOP = 160
FRAMES = SAMPLES // HOP
MARK = "\u2581"
PIECES = ["<unk>", MARK] + [chr(c) for c in range(ord("a"), ord("z") + 1)] + ["th", MARK + "th", "er", MARK + "the"]
BLANK = len(PIECES)
MERGES = ["t h", MARK + " th", "e r", MARK + "th e"]


def shape_constant(name, shape):
    return numpy_helper.from_array(np.asarray(shape, dtype=np.int64), name)


def feature(name, shape, data_type="float32"):
    return {"name": name, "dataType": data_type, "shape": shape}


def mel(folder):
    nodes = [helper.make_node("Reshape", ["audio", "frame_shape"], ["frames"]),
             helper.make_node("Mul", ["frames", "frames"], ["squares"]),
             helper.make_node("ReduceMean", ["squares"], ["power"], axes=[2], keepdims=0),
             helper.make_node("Reshape", ["power", "feature_shape"], ["melspectrogram_features"]),
             helper.make_node("Mul", ["audio_length", "per_frame"], ["mel_length"])]
    initializers = [shape_constant("frame_shape", [1, FRAMES, HOP]), shape_constant("feature_shape", [1, 1, FRAMES]),
                    constant("per_frame", [1.0 / HOP])]
    write_bundle(folder, nodes, [tensor("audio", [1, SAMPLES]), tensor("audio_length", [1])],
                 [tensor("melspectrogram_features", [1, 1, FRAMES]), tensor("mel_length", [1])], initializers,
                 {"inputs": [feature("audio", [1, SAMPLES]), feature("audio_length", [1], "int32")],
                  "outputs": [feature("melspectrogram_features", [1, 1, FRAMES]),
                              feature("mel_length", [1], "int32")]})


def encoder(folder):
    weights = np.linspace(-1.0, 1.0, BLANK + 1, dtype=np.float32).reshape(1, BLANK + 1)
    nodes = [helper.make_node("Reshape", ["melspectrogram_features", "column_shape"], ["column"]),
             helper.make_node("MatMul", ["column", "weights"], ["scores"]),
             helper.make_node("Mul", ["mel_length", "zero"], ["unused"]),
             helper.make_node("Add", ["scores", "unused"], ["ctc_head_raw_output"])]
    initializers = [shape_constant("column_shape", [1, FRAMES, 1]), numpy_helper.from_array(weights, "weights"),
                    constant("zero", [0.0])]
    write_bundle(folder, nodes, [tensor("melspectrogram_features", [1, 1, FRAMES]), tensor("mel_length", [1])],
                 [tensor("ctc_head_raw_output", [1, FRAMES, BLANK + 1])], initializers,
                 {"inputs": [feature("melspectrogram_features", [1, 1, FRAMES]), feature("mel_length", [1], "int32")],
                  "outputs": [feature("ctc_head_raw_output", [1, FRAMES, BLANK + 1])]})


def tokenizer():
    return {"version": "1.0", "truncation": None, "padding": None, "added_tokens": [
                {"id": 0, "content": "<unk>", "single_word": False, "special": True}],
            "normalizer": None, "pre_tokenizer": {"type": "Metaspace", "replacement": MARK},
            "decoder": {"type": "Metaspace", "replacement": MARK},
            "model": {"type": "BPE", "unk_token": "<unk>", "vocab": {p: i for i, p in enumerate(PIECES)},
                      "merges": MERGES}}


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    at = os.path.join(out, "parakeet-ctc-110m-coreml")
    os.makedirs(at)
    mel(os.path.join(at, "MelSpectrogram.mlmodelc"))
    encoder(os.path.join(at, "AudioEncoder.mlmodelc"))
    with open(os.path.join(at, "vocab.json"), "w") as vocab:
        json.dump({str(i): p for i, p in enumerate(PIECES)}, vocab, ensure_ascii=False)
    with open(os.path.join(at, "tokenizer.json"), "w") as description:
        json.dump(tokenizer(), description, ensure_ascii=False, indent=2)
    with open(os.path.join(out, "models.json"), "w") as done:
        json.dump({"sets": ["parakeet-ctc-110m-coreml"], "blank": BLANK, "pieces": len(PIECES)}, done)


if __name__ == "__main__":
    main(sys.argv[1])
