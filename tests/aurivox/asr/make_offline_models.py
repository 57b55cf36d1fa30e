#!/usr/bin/python3
"""Writes the tiny Paraformer, SenseVoice and option-chooser bundles the offline recognizers'
tests load and serve.

usage: make_offline_models.py OUTPUT_FOLDER

Both recognizers share a front end of 60 ms frames (960 samples at 16 kHz): feature 0 of a
frame is the mean square of its samples (the preprocessor undoes the 32768 scaling), feature
1 is 1 for every frame the audio fills (padding frames stay 0), the other 558 are 0. Tokens are
coded by loudness: a frame or token whose mean square is nearest A^2 / 2 names the id of the
sine amplitude A in the tables below.

"paraformer-large-zh/" (the repository "Orvella/paraformer-large-zh-coreml"):
  ParaformerPreprocessor   "waveform" [1, N] -> "features" [1, N / 960, 560]
  ParaformerEncoder        "speech" [1, B, 560] (B one of the buckets), "speech_lengths" ->
                           "enc_out" [1, B, 512]: features 0 and 1 passed on, the rest 0;
                           the _int8 encoder gives the same values as 16-bit floats
  ParaformerCifAlphas      "enc_out" -> "alphas" [1, B]: min(1000 x feature 0, 0.5), so a
                           frame of sound weighs 0.5, silence 0 and a token fires every two
                           frames of sound
  ParaformerDecoder        "enc", "elen", "ac" [1, 128, 512], "tn" -> "logits" [1, 128, 10]:
                           for each embedding (integrated power x, integrated weight p) the
                           id whose centre c is nearest x / p (logit 2 c x - c^2 p); an empty
                           embedding gives 0. Amplitudes 0.1 .. 0.9 name ids 1 .. 9.
  (the _int8 decoder is the same)
  vocab.json               ids 0 .. 7 and 9 ("<blank>", "<s>", "</s>", "你", "好", "hel@@",
                           "lo", "▁ok", "一"); 8 has no entry
"paraformer-variants/ParaformerEncoder.mlmodelc": the encoder taking only bucket 512.

"sensevoice-small/" (the repository "Orvella/sensevoice-small-coreml"):
  SenseVoicePreprocessor   as Paraformer's
  SenseVoiceSmall[_int8|_fp32]  "speech" [1, B, 560], "speech_lengths", "language",
                           "textnorm" -> "ctc_logits" [1, 4 + B, 10]: four tag frames
                           ("<|en|>" "<|EMO_UNKNOWN|>" "<|Speech|>" "<|woitn|>") and then one
                           frame per input frame: blank for silence, 5 ("▁a") for amplitude
                           0.3, 7 ("▁cat") for 0.6, and 9 ("▁pad") for a padding frame. The
                           fp16 encoder gives 16-bit floats, int8 32-bit, fp32 64-bit.
  vocab.json               ids 0 .. 9 as an array
"sensevoice-variants/bucket<B>/": the fp16 encoder taking only bucket B.

"selvix-s1-forms/selvix_s1_forms_fp16_options32.mlmodelc" (and the same as a package in
"selvix-variants/"): each option's logit is the mean of its byte tokens over the 96 slots,
divided by 16 (so the sum of its tokens / 1536); "probabilities" is the softmax over the
options the mask marks, 0 on the others. "selvix-variants/" holds "extra_input.mlmodelc"
(a fourth input) and "float_mask.mlmodelc" ("option_mask" declared as 32-bit floats).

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

HOP = 960
FEATURES = 560
ENCODER = 512
BUCKETS = [128, 256, 512, 1024, 1800]
DECODER_FRAMES = 512
DECODER_TOKENS = 128
MARK = "\u2581"

PARAFORMER_VOCAB = {0: "<blank>", 1: "<s>", 2: "</s>", 3: "\u4f60", 4: "\u597d", 5: "hel@@", 6: "lo",
                    7: MARK + "ok", 9: "\u4e00"}
PARAFORMER_CLASSES = 10
SENSEVOICE_VOCAB = ["<blank>", "<|en|>", "<|EMO_UNKNOWN|>", "<|Speech|>", "<|woitn|>", MARK + "a", "b",
                    MARK + "cat", "c", MARK + "pad"]
SENSEVOICE_TAGS = [1, 2, 3, 4]


def power(amplitude):
    return amplitude * amplitude / 2


def shape_constant(name, shape):
    return numpy_helper.from_array(np.asarray(shape, dtype=np.int64), name)


def feature(name, shape, data_type="float32", constraint=None):
    described = {"name": name, "dataType": data_type, "shape": shape}
    if constraint is not None:
        described["shapeConstraint"] = constraint
    return described


def zeros_using(nodes, initializers, rows, width, scalar, out_width):
    """Nodes that give [len(rows), out_width] zeros computed from the [1] input `scalar`, so
    that the network takes that input without changing its output ("rows" is [n, width])."""
    name = scalar + "_zeros"
    initializers += [constant(name + "_column", np.zeros((width, 1))), constant(name + "_row", np.zeros((1, out_width))),
                     shape_constant(name + "_pair", [1, 1])]
    nodes += [helper.make_node("MatMul", [rows, name + "_column"], [name + "_column_out"]),
              helper.make_node("Reshape", [scalar, name + "_pair"], [name + "_pair_out"]),
              helper.make_node("MatMul", [name + "_column_out", name + "_pair_out"], [name + "_scaled"]),
              helper.make_node("MatMul", [name + "_scaled", name + "_row"], [name])]
    return name


def buckets(width, only=None):
    return {"enumerated": [[1, b, width] for b in (only or BUCKETS)]}


def preprocessor(folder):
    """Frames of 960 samples: mean square (of the unscaled samples) and presence."""
    kernel = np.zeros((2, 1, HOP), dtype=np.float32)
    kernel[0, 0, :] = 1.0 / (HOP * 32768.0 * 32768.0)
    expand = np.zeros((2, FEATURES), dtype=np.float32)
    expand[0, 0] = 1
    expand[1, 1] = 1
    nodes = [helper.make_node("Reshape", ["waveform", "signal_shape"], ["signal"]),
             helper.make_node("Mul", ["signal", "signal"], ["squares"]),
             helper.make_node("Conv", ["squares", "kernel", "bias"], ["frames"], kernel_shape=[HOP], strides=[HOP]),
             helper.make_node("Transpose", ["frames"], ["rows"], perm=[0, 2, 1]),
             helper.make_node("MatMul", ["rows", "expand"], ["features"])]
    initializers = [shape_constant("signal_shape", [1, 1, -1]), numpy_helper.from_array(kernel, "kernel"),
                    constant("bias", [0.0, 1.0]), numpy_helper.from_array(expand, "expand")]
    write_bundle(folder, nodes, [tensor("waveform", [1, "samples"])], [tensor("features", [1, "frames", FEATURES])],
                 initializers,
                 {"inputs": [feature("waveform", [1, HOP], constraint={"ranges": [[1, 1], [1, 4000000]]})],
                  "outputs": [feature("features", [1, 1, FEATURES])]})


def paraformer_encoder(folder, data_type="float32", only=None):
    weights = np.zeros((FEATURES, ENCODER), dtype=np.float32)
    weights[0, 0] = 1
    weights[1, 1] = 1
    # Matrix products run on rows ([frames, width]), reshaped back afterwards.
    nodes = [helper.make_node("Reshape", ["speech", "rows_shape"], ["rows"]),
             helper.make_node("MatMul", ["rows", "weights"], ["projected"])]
    initializers = [numpy_helper.from_array(weights, "weights"), shape_constant("rows_shape", [-1, FEATURES]),
                    shape_constant("out_shape", [1, -1, ENCODER])]
    unused = zeros_using(nodes, initializers, "rows", FEATURES, "speech_lengths", ENCODER)
    nodes += [helper.make_node("Add", ["projected", unused], ["summed"]),
              helper.make_node("Reshape", ["summed", "out_shape"], ["enc_out"])]
    # The network is declared for the first bucket; the runtime sizes it for each input.
    write_bundle(folder, nodes, [tensor("speech", [1, BUCKETS[0], FEATURES]), tensor("speech_lengths", [1])],
                 [tensor("enc_out", [1, BUCKETS[0], ENCODER])], initializers,
                 {"inputs": [feature("speech", [1, (only or BUCKETS)[0], FEATURES], constraint=buckets(FEATURES, only)),
                             feature("speech_lengths", [1], "int32")],
                  "outputs": [feature("enc_out", [1, BUCKETS[0], ENCODER], data_type)]})


def paraformer_alphas(folder):
    pick = np.zeros((ENCODER, 1), dtype=np.float32)
    pick[0, 0] = 1000
    nodes = [helper.make_node("Reshape", ["enc_out", "rows_shape"], ["rows"]),
             helper.make_node("MatMul", ["rows", "pick"], ["loudness"]),
             helper.make_node("Clip", ["loudness"], ["clipped"], min=0.0, max=0.5),
             helper.make_node("Reshape", ["clipped", "flat"], ["alphas"])]
    write_bundle(folder, nodes, [tensor("enc_out", [1, BUCKETS[0], ENCODER])], [tensor("alphas", [1, BUCKETS[0]])],
                 [numpy_helper.from_array(pick, "pick"), shape_constant("flat", [1, -1]),
                  shape_constant("rows_shape", [-1, ENCODER])],
                 {"inputs": [feature("enc_out", [1, BUCKETS[0], ENCODER], constraint=buckets(ENCODER))],
                  "outputs": [feature("alphas", [1, BUCKETS[0]])]},
                 opset=6)  # the form of Clip with its bounds as attributes


def paraformer_decoder(folder):
    weights = np.zeros((ENCODER, PARAFORMER_CLASSES), dtype=np.float32)
    for token in range(1, PARAFORMER_CLASSES):
        centre = power(token / 10)
        weights[0, token] = 2 * centre
        weights[1, token] = -centre * centre
    nodes = [helper.make_node("Reshape", ["ac", "ac_rows_shape"], ["ac_rows"]),
             helper.make_node("MatMul", ["ac_rows", "weights"], ["scores"]),
             helper.make_node("Reshape", ["enc", "enc_rows_shape"], ["enc_rows"]),
             helper.make_node("Slice", ["enc_rows", "starts", "ends", "axes"], ["enc_head"]),
             helper.make_node("MatMul", ["enc_head", "nothing"], ["enc_unused"]),
             helper.make_node("Add", ["scores", "enc_unused"], ["with_enc"])]
    initializers = [numpy_helper.from_array(weights, "weights"), shape_constant("starts", [0]),
                    shape_constant("ends", [DECODER_TOKENS]), shape_constant("axes", [0]),
                    constant("nothing", np.zeros((ENCODER, PARAFORMER_CLASSES))),
                    shape_constant("ac_rows_shape", [DECODER_TOKENS, ENCODER]),
                    shape_constant("enc_rows_shape", [DECODER_FRAMES, ENCODER]),
                    shape_constant("out_shape", [1, DECODER_TOKENS, PARAFORMER_CLASSES])]
    elen = zeros_using(nodes, initializers, "ac_rows", ENCODER, "elen", PARAFORMER_CLASSES)
    tn = zeros_using(nodes, initializers, "ac_rows", ENCODER, "tn", PARAFORMER_CLASSES)
    nodes += [helper.make_node("Add", ["with_enc", elen], ["with_elen"]),
              helper.make_node("Add", ["with_elen", tn], ["summed"]),
              helper.make_node("Reshape", ["summed", "out_shape"], ["logits"])]
    write_bundle(folder, nodes,
                 [tensor("enc", [1, DECODER_FRAMES, ENCODER]), tensor("elen", [1]),
                  tensor("ac", [1, DECODER_TOKENS, ENCODER]), tensor("tn", [1])],
                 [tensor("logits", [1, DECODER_TOKENS, PARAFORMER_CLASSES])], initializers,
                 {"inputs": [feature("enc", [1, DECODER_FRAMES, ENCODER]), feature("elen", [1], "int32"),
                             feature("ac", [1, DECODER_TOKENS, ENCODER]), feature("tn", [1], "int32")],
                  "outputs": [feature("logits", [1, DECODER_TOKENS, PARAFORMER_CLASSES])]})


def sensevoice_encoder(folder, data_type, only=None):
    classes = len(SENSEVOICE_VOCAB)
    weights = np.zeros((FEATURES, classes), dtype=np.float32)
    weights[1, 0] = 0.0005  # blank: any frame of the audio
    for token, amplitude in ((5, 0.3), (7, 0.6)):
        centre = power(amplitude)
        weights[0, token] = 2 * centre
        weights[1, token] = -centre * centre
    weights[1, 9] = -1.0  # "▁pad": 1 - presence, with the constant below
    half = np.zeros((1, classes), dtype=np.float32)
    half[0, 9] = 2.0  # sigmoid(0) = 0.5 on every frame
    tags = np.zeros((len(SENSEVOICE_TAGS), classes), dtype=np.float32)
    for row, token in enumerate(SENSEVOICE_TAGS):
        tags[row, token] = 1
    nodes = [helper.make_node("Reshape", ["speech", "rows_shape"], ["rows"]),
             helper.make_node("MatMul", ["rows", "weights"], ["scores"]),
             helper.make_node("Slice", ["rows", "starts", "ends", "axes"], ["empty_feature"]),
             helper.make_node("Sigmoid", ["empty_feature"], ["halves"]),
             helper.make_node("MatMul", ["halves", "half"], ["offsets"]),
             helper.make_node("Add", ["scores", "offsets"], ["frames"])]
    initializers = [numpy_helper.from_array(weights, "weights"), shape_constant("starts", [FEATURES - 1]),
                    shape_constant("ends", [FEATURES]), shape_constant("axes", [1]),
                    shape_constant("rows_shape", [-1, FEATURES]), shape_constant("out_shape", [1, -1, classes]),
                    numpy_helper.from_array(half, "half"), numpy_helper.from_array(tags, "tags")]
    previous = "frames"
    for scalar in ("speech_lengths", "language", "textnorm"):
        unused = zeros_using(nodes, initializers, "rows", FEATURES, scalar, classes)
        nodes.append(helper.make_node("Add", [previous, unused], ["with_" + scalar]))
        previous = "with_" + scalar
    nodes += [helper.make_node("Concat", ["tags", previous], ["joined"], axis=0),
              helper.make_node("Reshape", ["joined", "out_shape"], ["ctc_logits"])]
    write_bundle(folder, nodes,
                 [tensor("speech", [1, BUCKETS[0], FEATURES]), tensor("speech_lengths", [1]), tensor("language", [1]),
                  tensor("textnorm", [1])],
                 [tensor("ctc_logits", [1, BUCKETS[0] + 4, classes])], initializers,
                 {"inputs": [feature("speech", [1, (only or BUCKETS)[0], FEATURES], constraint=buckets(FEATURES, only)),
                             feature("speech_lengths", [1], "int32"), feature("language", [1], "int32"),
                             feature("textnorm", [1], "int32")],
                  "outputs": [feature("ctc_logits", [1, BUCKETS[0] + 4, classes], data_type)]})


def chooser(folder, extra_input=False, mask_type="int32"):
    """logit_i = the sum of option i's byte tokens / 1536 (their mean over the 96 slots, over
    16); probabilities = the softmax over the options the mask marks, 0 elsewhere."""
    slots, width, context = 32, 96, 224
    nodes = [helper.make_node("Reshape", ["option_ids", "rows_shape"], ["rows"]),
             helper.make_node("MatMul", ["rows", "row_mean"], ["means"]),
             helper.make_node("Reshape", ["means", "slot_shape"], ["plain_logits"]),
             helper.make_node("MatMul", ["context_ids", "context_zero"], ["context_unused"]),
             helper.make_node("Add", ["plain_logits", "context_unused"], ["logits"]),
             helper.make_node("Exp", ["logits"], ["exps"]),
             helper.make_node("Mul", ["exps", "option_mask"], ["masked"]),
             helper.make_node("MatMul", ["masked", "sum_all"], ["totals"]),
             helper.make_node("Div", ["masked", "totals"], ["probabilities"])]
    initializers = [shape_constant("rows_shape", [slots, width]), constant("row_mean", np.full((width, 1), 1.0 / (width * 16))),
                    shape_constant("slot_shape", [1, slots]), constant("context_zero", np.zeros((context, slots))),
                    constant("sum_all", np.ones((slots, slots)))]
    inputs = [tensor("context_ids", [1, context]), tensor("option_ids", [1, slots, width]),
              tensor("option_mask", [1, slots])]
    described = [feature("context_ids", [1, context], "int32"), feature("option_ids", [1, slots, width], "int32"),
                 feature("option_mask", [1, slots], mask_type)]
    if extra_input:
        nodes[3] = helper.make_node("MatMul", ["context_ids", "context_zero"], ["context_only"])
        nodes.insert(4, helper.make_node("Reshape", ["temperature", "pair_shape"], ["temperature_pair"]))
        nodes.insert(5, helper.make_node("MatMul", ["temperature_pair", "slot_zero"], ["temperature_unused"]))
        nodes.insert(6, helper.make_node("Add", ["context_only", "temperature_unused"], ["context_unused"]))
        initializers += [shape_constant("pair_shape", [1, 1]), constant("slot_zero", np.zeros((1, slots)))]
        inputs.append(tensor("temperature", [1]))
        described.append(feature("temperature", [1]))
    write_bundle(folder, nodes, inputs, [tensor("logits", [1, slots]), tensor("probabilities", [1, slots])],
                 initializers,
                 {"inputs": described,
                  "outputs": [feature("logits", [1, slots]), feature("probabilities", [1, slots])]})


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    paraformer = os.path.join(out, "paraformer-large-zh")
    preprocessor(os.path.join(paraformer, "ParaformerPreprocessor.mlmodelc"))
    paraformer_encoder(os.path.join(paraformer, "ParaformerEncoder.mlmodelc"))
    paraformer_encoder(os.path.join(paraformer, "ParaformerEncoder_int8.mlmodelc"), "float16")
    paraformer_alphas(os.path.join(paraformer, "ParaformerCifAlphas.mlmodelc"))
    for stem in ("ParaformerDecoder", "ParaformerDecoder_int8"):
        paraformer_decoder(os.path.join(paraformer, stem + ".mlmodelc"))
    with open(os.path.join(paraformer, "vocab.json"), "w") as vocab:
        json.dump({str(i): p for i, p in PARAFORMER_VOCAB.items()}, vocab, ensure_ascii=False)
    paraformer_encoder(os.path.join(out, "paraformer-variants", "ParaformerEncoder.mlmodelc"), only=[512])

    sensevoice = os.path.join(out, "sensevoice-small")
    preprocessor(os.path.join(sensevoice, "SenseVoicePreprocessor.mlmodelc"))
    for stem, data_type in (("SenseVoiceSmall", "float16"), ("SenseVoiceSmall_int8", "float32"),
                            ("SenseVoiceSmall_fp32", "float64")):
        sensevoice_encoder(os.path.join(sensevoice, stem + ".mlmodelc"), data_type)
    with open(os.path.join(sensevoice, "vocab.json"), "w") as vocab:
        json.dump(SENSEVOICE_VOCAB, vocab, ensure_ascii=False)
    for bucket in BUCKETS:
        sensevoice_encoder(os.path.join(out, "sensevoice-variants", "bucket%d" % bucket, "SenseVoiceSmall.mlmodelc"),
                           "float16", only=[bucket])

    chooser(os.path.join(out, "selvix-s1-forms", "selvix_s1_forms_fp16_options32.mlmodelc"))
    chooser(os.path.join(out, "selvix-variants", "selvix_s1_forms_fp16_options32.mlpackage"))
    chooser(os.path.join(out, "selvix-variants", "extra_input.mlmodelc"), extra_input=True)
    chooser(os.path.join(out, "selvix-variants", "float_mask.mlmodelc"), mask_type="float32")

    with open(os.path.join(out, "models.json"), "w") as done:
        json.dump({"hop": HOP, "buckets": BUCKETS}, done)


if __name__ == "__main__":
    main(sys.argv[1])
