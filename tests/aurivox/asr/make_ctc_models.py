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

"tone/" holds tone-coded bundles for the keyword spotter, coded as the transducer sets of
make_tdt_models.py: a sine of 250·k Hz (k = 1..31) names token 25·k. A mel front end measures
each tone's power per 1280-sample frame (188 frames per 240000-sample window); an encoder
turns the powers into a head of 1025 columns (1024 pieces, the blank last): the logit of token
25·k is -30 + 200 × the power of tone k, every other piece -30 and the blank 0, so a tone of
amplitude 0.5 (power 0.25) makes its token beat the blank by 20 and silence leaves the blank.
  mel_standard        "audio" [1, 240000] float32 to "melspectrogram_features" [1, 31, 188]
                      and "mel_length" (the frames "audio_length" covers, rounded up)
  mel_rank1_half      "audio" [240000] float16, no "mel_length"
  mel_rank4           features [1, 1, 188, 31] and a "mel_length" of 0
  mel_no_features     "features" instead of "melspectrogram_features"
  mel_zero_length     [1, 31, 188] with a "mel_length" of 0
  encoder_standard    [1, 31, 188] to "ctc_head_raw_output" [1, 188, 1025]; declares and needs
                      "input_1" [1, 1, 1, 1] float16 (the biases are scaled by it)
  encoder_channel_major  [1, 31, 188] to "ctc_head_raw_output" [1, 1025, 1, 188]
  encoder_post        [1, 1, 188, 31] to "ctc_head_output" [1, 188, 1025], after a softmax
  encoder_rank2       [1, 31, 188] to "ctc_head_raw_output" [188, 1025]
  encoder_no_head     [1, 31, 188] to "logits" [1, 188, 1025]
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
# The tone coding of the transducer sets.
from make_tdt_models import FRAMES as TONE_FRAMES, TONES, frames_of, tone_powers, tone_token  # noqa: E402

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


TONE_SAMPLES = 240000
TONE_BLANK = 1024
TONE_WIDTH = TONE_BLANK + 1


def tone_mel(folder, rank1=False, half=False, rank4=False, length="frames", features="melspectrogram_features"):
    """Tone powers of "audio" per frame; `length` "frames", "zero" or None (no "mel_length")."""
    nodes, initializers = [], []
    audio = "audio"
    if rank1:
        initializers.append(shape_constant("row_shape", [1, TONE_SAMPLES]))
        nodes.append(helper.make_node("Reshape", ["audio", "row_shape"], ["audio_row"]))
        audio = "audio_row"
    tone_powers(nodes, initializers, audio, "powers")  # [188, 31]
    # "audio_length" is read even where no "mel_length" comes out (the runtime refuses an
    # unused input): 0 × audio_length, spread over the powers (the runtime adds computed
    # tensors only at equal shapes).
    initializers += [shape_constant("scalar_shape", [1, 1]), constant("nothing_per_sample", [0.0]),
                     constant("power_spread", np.ones((1, TONE_FRAMES * TONES))),
                     shape_constant("powers_shape", [TONE_FRAMES, TONES])]
    nodes += [helper.make_node("Reshape", ["audio_length", "scalar_shape"], ["samples"]),
              helper.make_node("Mul", ["samples", "nothing_per_sample"], ["no_samples"]),
              helper.make_node("MatMul", ["no_samples", "power_spread"], ["no_power_flat"]),
              helper.make_node("Reshape", ["no_power_flat", "powers_shape"], ["no_power"]),
              helper.make_node("Add", ["powers", "no_power"], ["read_powers"])]
    if rank4:
        shape = [1, 1, TONE_FRAMES, TONES]
        initializers.append(shape_constant("features_shape", shape))
        nodes.append(helper.make_node("Reshape", ["read_powers", "features_shape"], [features]))
    else:
        shape = [1, TONES, TONE_FRAMES]
        initializers.append(shape_constant("time_major_shape", [1, TONE_FRAMES, TONES]))
        nodes += [helper.make_node("Reshape", ["read_powers", "time_major_shape"], ["time_major"]),
                  helper.make_node("Transpose", ["time_major"], [features], perm=[0, 2, 1])]
    outputs = [(features, shape, "float32")]
    if length == "frames":
        frames_of(nodes, initializers, "audio_length", "mel_length")
        outputs.append(("mel_length", [1], "int32"))
    elif length == "zero":
        initializers.append(constant("no_frames", [0.0]))
        nodes.append(helper.make_node("Mul", ["audio_length", "no_frames"], ["mel_length"]))
        outputs.append(("mel_length", [1], "int32"))
    audio_shape = [TONE_SAMPLES] if rank1 else [1, TONE_SAMPLES]
    write_bundle(folder, nodes, [tensor("audio", audio_shape), tensor("audio_length", [1])],
                 [tensor(name, shape_) for name, shape_, _ in outputs], initializers,
                 {"inputs": [feature("audio", audio_shape, "float16" if half else "float32"),
                             feature("audio_length", [1], "int32")],
                  "outputs": [feature(name, shape_, kind) for name, shape_, kind in outputs]})


def tone_encoder(folder, rank4_input=False, layout="time_major", post=False, input_1=False,
                 output="ctc_head_raw_output"):
    """The head of the tone coding over the mel powers; `layout` "time_major" [1, T, V],
    "channel_major" [1, V, 1, T] or "rank2" [T, V]."""
    weights = np.zeros((TONES, TONE_WIDTH), dtype=np.float32)
    for k in range(1, TONES + 1):
        weights[k - 1, tone_token(k)] = 200
    bias = np.full((1, TONE_WIDTH), -30.0, dtype=np.float32)
    bias[0, TONE_BLANK] = 0
    # "mel_length" is read as 0 × its value spread over the scores.
    initializers = [constant("tone_weights", weights), shape_constant("rows_shape", [TONE_FRAMES, TONES]),
                    constant("zero", [0.0]), shape_constant("scalar_shape", [1, 1]),
                    constant("score_spread", np.ones((1, TONE_FRAMES * TONE_WIDTH))),
                    shape_constant("scores_shape", [TONE_FRAMES, TONE_WIDTH])]
    nodes = []
    mel_shape = [1, 1, TONE_FRAMES, TONES] if rank4_input else [1, TONES, TONE_FRAMES]
    if rank4_input:
        nodes.append(helper.make_node("Reshape", ["melspectrogram_features", "rows_shape"], ["rows"]))
    else:
        nodes += [helper.make_node("Transpose", ["melspectrogram_features"], ["time_major"], perm=[0, 2, 1]),
                  helper.make_node("Reshape", ["time_major", "rows_shape"], ["rows"])]
    nodes += [helper.make_node("MatMul", ["rows", "tone_weights"], ["scores"]),
              helper.make_node("Reshape", ["mel_length", "scalar_shape"], ["frames"]),
              helper.make_node("Mul", ["frames", "zero"], ["no_frames"]),
              helper.make_node("MatMul", ["no_frames", "score_spread"], ["no_score_flat"]),
              helper.make_node("Reshape", ["no_score_flat", "scores_shape"], ["no_score"]),
              helper.make_node("Add", ["scores", "no_score"], ["read_scores"])]
    inputs = [("melspectrogram_features", mel_shape, "float32"), ("mel_length", [1], "int32")]
    # The biases spread over the frames by a column of ones worked out from the frames (the
    # runtime multiplies no constant from the left and adds computed tensors of equal shapes).
    initializers += [constant("bias_row", bias), constant("no_tones", np.zeros((TONES, 1))), constant("one", [1.0])]
    nodes += [helper.make_node("MatMul", ["rows", "no_tones"], ["frame_zeros"]),
              helper.make_node("Add", ["frame_zeros", "one"], ["frame_ones"])]
    bias_row = "bias_row"
    if input_1:
        # bias row = input_1 × bias
        inputs.append(("input_1", [1, 1, 1, 1], "float16"))
        nodes += [helper.make_node("Reshape", ["input_1", "scalar_shape"], ["scale"]),
                  helper.make_node("MatMul", ["scale", "bias_row"], ["scaled_bias"])]
        bias_row = "scaled_bias"
    nodes += [helper.make_node("MatMul", ["frame_ones", bias_row], ["biases"]),
              helper.make_node("Add", ["read_scores", "biases"], ["tone_logits"])]
    head = "tone_logits"
    if post:
        nodes.append(helper.make_node("Softmax", ["tone_logits"], ["probabilities"], axis=1))
        head = "probabilities"
    if layout == "time_major":
        shape = [1, TONE_FRAMES, TONE_WIDTH]
        initializers.append(shape_constant("head_shape", shape))
        nodes.append(helper.make_node("Reshape", [head, "head_shape"], [output]))
    elif layout == "channel_major":
        shape = [1, TONE_WIDTH, 1, TONE_FRAMES]
        initializers += [shape_constant("batch_shape", [1, TONE_FRAMES, TONE_WIDTH]),
                         shape_constant("head_shape", shape)]
        nodes += [helper.make_node("Reshape", [head, "batch_shape"], ["batch"]),
                  helper.make_node("Transpose", ["batch"], ["columns"], perm=[0, 2, 1]),
                  helper.make_node("Reshape", ["columns", "head_shape"], [output])]
    else:
        shape = [TONE_FRAMES, TONE_WIDTH]
        nodes.append(helper.make_node("Identity", [head], [output]))
    write_bundle(folder, nodes, [tensor(name, shape_) for name, shape_, _ in inputs], [tensor(output, shape)],
                 initializers,
                 {"inputs": [feature(name, shape_, kind) for name, shape_, kind in inputs],
                  "outputs": [feature(output, shape)]})


def tone_bundles(at):
    tone_mel(os.path.join(at, "mel_standard.mlmodelc"))
    tone_mel(os.path.join(at, "mel_rank1_half.mlmodelc"), rank1=True, half=True, length=None)
    tone_mel(os.path.join(at, "mel_rank4.mlmodelc"), rank4=True, length="zero")
    tone_mel(os.path.join(at, "mel_no_features.mlmodelc"), features="features")
    tone_mel(os.path.join(at, "mel_zero_length.mlmodelc"), length="zero")
    tone_encoder(os.path.join(at, "encoder_standard.mlmodelc"), input_1=True)
    tone_encoder(os.path.join(at, "encoder_channel_major.mlmodelc"), layout="channel_major")
    tone_encoder(os.path.join(at, "encoder_post.mlmodelc"), rank4_input=True, post=True, output="ctc_head_output")
    tone_encoder(os.path.join(at, "encoder_rank2.mlmodelc"), layout="rank2")
    tone_encoder(os.path.join(at, "encoder_no_head.mlmodelc"), output="logits")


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
    tone_bundles(os.path.join(out, "tone"))
    with open(os.path.join(out, "models.json"), "w") as done:
        json.dump({"sets": ["parakeet-ctc-110m-coreml"], "blank": BLANK, "pieces": len(PIECES)}, done)


if __name__ == "__main__":
    main(sys.argv[1])
