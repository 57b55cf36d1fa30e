#!/usr/bin/python3
"""Writes the tiny Canary and Cohere model bundles the offline recognizers' tests load, and the
numpy references of the Cohere front end.

usage: make_offline_asr_models.py OUTPUT_FOLDER

"canary-1b-v2/" holds what the repository "Orvella/canary-1b-v2-coreml" holds, tone-coded (a
sine of 250·k Hz, k = 1..31, names token 25·k; frames of 1280 samples, 188 per window):
  Preprocessor.mlmodelc   "audio_signal" [1, 240000], "audio_length" [1] int32 to "processed"
                          [1, 31, 188] (each tone's power per frame) and "processed_length"
                          (the frames "audio_length" covers, rounded up)
  Encoder*.mlmodelc       "features", "features_length" to "encoder" [1, 1024, 188], hidden-major:
                          the power of tone k in hidden value 25·k; "encoder_length" =
                          "features_length" (the same graph under all three precisions' stems)
  Decoder*.mlmodelc       "input_ids" [1, 24] int32, "decoder_mask" [1, 24], "encoder_embeddings"
                          [1, 188, 1024], "encoder_mask" [1, 188] to "decoder" [1, 24, 1024]
                          float16: row p is embedding frame p gated by both masks at p, plus
                          0.01 at value 3, so the row at the last filled position names the
                          tone of that frame, and a silent or masked frame names the end token 3
  Projection.mlmodelc     "hidden" [1, 1024] to "logits" [1, 1024], the same values
  vocab.json              "▁t<id>" for ids 0 ..< 1024, except 25 "▁Hello", 50 "▁world" and
                          75 "<|nospeech|>"
"canary/" holds variants: encoder_no_length (no "encoder_length"), encoder_short ("encoder" of
120 frames), encoder_length_nan and encoder_length_huge (a 32-bit float "encoder_length" of NaN or
1e10), decoder_undeclared (capacity 128, no declared "input_ids" shape).

"cohere/" holds the Cohere bundles:
  cohere_encoder.mlmodelc  "input_features" [1, 128, 3500], "feature_length" [1] int32 to
                           "hidden_states" [1, 438, 4] (bands 0-3 of the first 438 frames)
  v2/ and v1/              "cohere_decoder_cache_external_v2.mlmodelc" (float16 caches and masks,
                           static self mask) and "cohere_decoder_cache_external.mlmodelc"
                           (float32, a mask of step + 1 values, read but not checked).
                           "logits" [1, 1, 640] from
                           "position_id" p: 10 at token v + p - 9, where v is the number of
                           open (0) positions of "cross_attention_mask"; the end token 3 gets
                           100 × the squared errors of the inputs: the step count that the
                           caches hold against p, and the open self-attention positions
                           against p + 1. Each "k_cache_i_out"/"v_cache_i_out" is its input
                           plus 1 at position p, so a cache passed on counts the steps.
  eos_step9/, eos_prompt/  v2 decoders that also give the end token at step 9, or at step 3
  no_logits/, no_cache5/   v2 decoders with "scores" instead of "logits", without "k_cache_5_out"
  not_cache_external/      a v2-named decoder without "k_cache_0"
  encoder_no_hidden/       an encoder with "states" instead of "hidden_states"
"speech/" holds alsa-utils' Front_Center.wav at 16 kHz as raw float32 ("front_center.f32") and
the front end's reference rows for it, band-major float32, one file per configuration in
"references.json".
"done.json" is written last.
"""
import json
import os
import shutil
import subprocess
import sys

import numpy as np
from onnx import helper, numpy_helper

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "coreml"))
from make_test_models import constant, tensor, write_bundle  # noqa: E402
from make_tdt_models import FRAMES, TONES, frames_of, tone_powers, tone_token  # noqa: E402

OPSET = 11
SAMPLES = 240000
HIDDEN = 1024
CAPACITY = 24
EOS = 3


def shape_constant(name, shape):
    return numpy_helper.from_array(np.asarray(shape, dtype=np.int64), name)


def feature(name, shape, data_type="float32"):
    described = {"name": name, "dataType": data_type}
    if shape is not None:
        described["shape"] = shape
    return described


class Graph:
    def __init__(self, prefix=""):
        self.nodes, self.initializers, self.count = [], [], 0
        self.prefix = prefix

    def name(self, hint):
        self.count += 1
        return "%s%s_%d" % (self.prefix, hint, self.count)

    def const(self, values, hint="c"):
        name = self.name(hint)
        self.initializers.append(constant(name, values))
        return name

    def shape(self, shape):
        name = self.name("shape")
        self.initializers.append(shape_constant(name, shape))
        return name

    def op(self, kind, inputs, output=None, **attributes):
        output = output or self.name(kind.lower())
        self.nodes.append(helper.make_node(kind, inputs, [output], **attributes))
        return output

    def reshape(self, x, shape, output=None):
        return self.op("Reshape", [x, self.shape(shape)], output)

    def total(self, x, rank, count=None):
        """The sum of every element, as [1, 1]: a product with `count` ones, or for an array of
        unknown length (of rank 4, extents 1 but the last) a reduction of its last axis. The
        runtime's reduction of a reshaped array crashes, so arrays of known size take the product."""
        if count is None:
            return self.reshape(self.op("ReduceSum", [x], axes=[rank - 1], keepdims=1), [1, 1])
        row = self.reshape(x, [1, count])
        ones = "%sones_%d" % (self.prefix, count)
        if ones not in {i.name for i in self.initializers}:
            self.initializers.append(constant(ones, np.ones((count, 1))))
        return self.op("MatMul", [row, ones])

    def spread(self, scalar, width):
        """A [1, 1] value repeated into [1, width] (the runtime combines computed tensors only at
        equal shapes)."""
        return self.op("MatMul", [scalar, self.const(np.ones((1, width)))])

    def one_hot(self, index, width, scale=1.0):
        """[1, width]: `scale` at the whole number `index` ([1, 1]), 0 elsewhere."""
        distance = self.op("Sub", [self.spread(index, width),
                                   self.const(np.arange(width, dtype=np.float32).reshape(1, width))])
        squared = self.op("Mul", [distance, distance])
        near = self.op("Relu", [self.op("Sub", [self.const([1.0]), squared])])
        return self.op("Mul", [near, self.const([scale])]) if scale != 1.0 else near

    def squared_error(self, a, b):
        difference = self.op("Sub", [a, b])
        return self.op("Mul", [difference, difference])

    def nothing_of(self, x, rank, count=None):
        """0 × the sum of x, [1, 1]: reads an input that the result does not need."""
        return self.op("Mul", [self.total(x, rank, count), self.const([0.0])])


def bundle(folder, graph, inputs, outputs, metadata_inputs, metadata_outputs):
    write_bundle(folder, graph.nodes, [tensor(name, shape) for name, shape in inputs],
                 [tensor(name, shape) for name, shape in outputs], graph.initializers,
                 {"inputs": metadata_inputs, "outputs": metadata_outputs}, opset=OPSET)


# Canary ---------------------------------------------------------------------------------------

def tone_spread():
    """[31, 1024]: tone k to hidden value 25·k."""
    matrix = np.zeros((TONES, HIDDEN), dtype=np.float32)
    for k in range(1, TONES + 1):
        matrix[k - 1, tone_token(k)] = 1
    return matrix


def canary_preprocessor(folder):
    g = Graph()
    tone_powers(g.nodes, g.initializers, "audio_signal", "powers")  # [188, 31]
    g.op("Transpose", [g.reshape("powers", [1, FRAMES, TONES])], "processed", perm=[0, 2, 1])
    frames_of(g.nodes, g.initializers, "audio_length", "processed_length")
    bundle(folder, g, [("audio_signal", [1, SAMPLES]), ("audio_length", [1])],
           [("processed", [1, TONES, FRAMES]), ("processed_length", [1])],
           [feature("audio_signal", [1, SAMPLES]), feature("audio_length", [1], "int32")],
           [feature("processed", [1, TONES, FRAMES]), feature("processed_length", [1], "int32")])


def canary_encoder(folder, length=True, frames=FRAMES, length_value=None):
    g = Graph()
    time_major = g.reshape(g.op("Transpose", ["features"], perm=[0, 2, 1]), [FRAMES, TONES])
    wide = g.op("MatMul", [time_major, g.const(tone_spread())])  # [188, 1024]
    if frames != FRAMES:
        wide = g.op("Slice", [wide, g.shape([0]), g.shape([frames]), g.shape([0])])
    wide = g.reshape(wide, [1, frames, HIDDEN])
    outputs = [("encoder", [1, HIDDEN, frames])]
    described = [feature("encoder", [1, HIDDEN, frames])]
    if length_value is not None:
        # A 32-bit float length of the given value, whatever the input says.
        g.op("Add", [g.op("Mul", ["features_length", g.const([0.0])]), g.const([length_value])], "encoder_length")
        outputs.append(("encoder_length", [1]))
        described.append(feature("encoder_length", [1]))
        g.op("Transpose", [wide], "encoder", perm=[0, 2, 1])
    elif length:
        g.op("Add", ["features_length", g.const([0.0])], "encoder_length")
        outputs.append(("encoder_length", [1]))
        described.append(feature("encoder_length", [1], "int32"))
        g.op("Transpose", [wide], "encoder", perm=[0, 2, 1])
    else:
        # "features_length" is read, but no length comes out.
        nothing = g.op("MatMul", [g.nothing_of("features_length", 1, 1), g.const(np.ones((1, frames * HIDDEN)))])
        hidden_major = g.op("Transpose", [wide], perm=[0, 2, 1])
        g.op("Add", [hidden_major, g.reshape(nothing, [1, HIDDEN, frames])], "encoder")
    bundle(folder, g, [("features", [1, TONES, FRAMES]), ("features_length", [1])], outputs,
           [feature("features", [1, TONES, FRAMES]), feature("features_length", [1], "int32")], described)


def canary_decoder(folder, capacity=CAPACITY, declared=True):
    g = Graph()
    rows = g.op("Slice", ["encoder_embeddings", g.shape([0]), g.shape([capacity]), g.shape([1])])  # [1, L, 1024]
    frame_mask = g.op("Slice", ["encoder_mask", g.shape([0]), g.shape([capacity]), g.shape([1])])  # [1, L]
    gate = g.op("Mul", [frame_mask, "decoder_mask"])
    gate_rows = g.reshape(g.op("MatMul", [g.reshape(gate, [capacity, 1]), g.const(np.ones((1, HIDDEN)))]),
                          [1, capacity, HIDDEN])
    gated = g.op("Mul", [rows, gate_rows])
    nothing = g.op("MatMul", [g.nothing_of("input_ids", 2, capacity), g.const(np.ones((1, capacity * HIDDEN)))])
    read = g.op("Add", [gated, g.reshape(nothing, [1, capacity, HIDDEN])])
    bias = np.zeros((1, capacity, HIDDEN), dtype=np.float32)
    bias[:, :, EOS] = 0.01
    g.op("Add", [read, g.const(bias)], "decoder")
    ids_shape = [1, capacity] if declared else None
    bundle(folder, g,
           [("input_ids", [1, capacity]), ("decoder_mask", [1, capacity]), ("encoder_embeddings", [1, FRAMES, HIDDEN]),
            ("encoder_mask", [1, FRAMES])],
           [("decoder", [1, capacity, HIDDEN])],
           [feature("input_ids", ids_shape, "int32"), feature("decoder_mask", ids_shape),
            feature("encoder_embeddings", [1, FRAMES, HIDDEN]), feature("encoder_mask", [1, FRAMES])],
           [feature("decoder", [1, capacity, HIDDEN], "float16")])


def canary_projection(folder):
    g = Graph()
    g.op("Mul", ["hidden", g.const([1.0])], "logits")
    bundle(folder, g, [("hidden", [1, HIDDEN])], [("logits", [1, HIDDEN])], [feature("hidden", [1, HIDDEN])],
           [feature("logits", [1, HIDDEN])])


def canary(out):
    at = os.path.join(out, "canary-1b-v2")
    canary_preprocessor(os.path.join(at, "Preprocessor.mlmodelc"))
    canary_projection(os.path.join(at, "Projection.mlmodelc"))
    canary_encoder(os.path.join(at, "EncoderInt4.mlmodelc"))
    canary_decoder(os.path.join(at, "DecoderInt4.mlmodelc"))
    for stem in ("Encoder", "EncoderInt8"):
        shutil.copytree(os.path.join(at, "EncoderInt4.mlmodelc"), os.path.join(at, stem + ".mlmodelc"))
    for stem in ("Decoder", "DecoderInt8"):
        shutil.copytree(os.path.join(at, "DecoderInt4.mlmodelc"), os.path.join(at, stem + ".mlmodelc"))
    pieces = {str(i): "\u2581t%d" % i for i in range(HIDDEN)}
    pieces.update({"25": "\u2581Hello", "50": "\u2581world", "75": "<|nospeech|>"})
    with open(os.path.join(at, "vocab.json"), "w") as vocab:
        json.dump(pieces, vocab, ensure_ascii=False)
    variants = os.path.join(out, "canary")
    canary_encoder(os.path.join(variants, "encoder_no_length.mlmodelc"), length=False)
    canary_encoder(os.path.join(variants, "encoder_short.mlmodelc"), frames=120)
    canary_encoder(os.path.join(variants, "encoder_length_nan.mlmodelc"), length_value=float("nan"))
    canary_encoder(os.path.join(variants, "encoder_length_huge.mlmodelc"), length_value=1e10)
    canary_decoder(os.path.join(variants, "decoder_undeclared.mlmodelc"), capacity=128, declared=False)


# Cohere ---------------------------------------------------------------------------------------

COHERE_FRAMES = 3500
ENCODER_FRAMES = 438
ENCODER_WIDTH = 4
LAYERS = 8
HEADS = 8
SEQ = 108
HEAD_DIM = 128
VOCAB = 640
CACHE = [1, HEADS, SEQ, HEAD_DIM]


def cohere_encoder(folder, output="hidden_states"):
    g = Graph()
    bands = g.op("Slice", ["input_features", g.shape([0, 0]), g.shape([ENCODER_WIDTH, ENCODER_FRAMES]),
                           g.shape([1, 2])])
    states = g.op("Transpose", [bands], perm=[0, 2, 1])  # [1, 438, 4]
    nothing = g.op("MatMul", [g.nothing_of("feature_length", 1, 1), g.const(np.ones((1, ENCODER_FRAMES * ENCODER_WIDTH)))])
    g.op("Add", [states, g.reshape(nothing, [1, ENCODER_FRAMES, ENCODER_WIDTH])], output)
    shape = [1, ENCODER_FRAMES, ENCODER_WIDTH]
    bundle(folder, g, [("input_features", [1, 128, COHERE_FRAMES]), ("feature_length", [1])], [(output, shape)],
           [feature("input_features", [1, 128, COHERE_FRAMES]), feature("feature_length", [1], "int32")],
           [feature(output, shape)])


def cohere_decoder(folder, cache_type="float16", static_mask=True, eos_at=None, logits="logits", drop_cache=None):
    g = Graph()
    position = g.reshape("position_id", [1, 1])

    # The caches: each output is its input plus 1 at position p.
    mark = g.one_hot(position, SEQ)  # [1, 108]
    plane = g.op("MatMul", [g.reshape(mark, [SEQ, 1]), g.const(np.ones((1, HEAD_DIM)))])  # [108, 128]
    marks = g.reshape(g.op("Concat", [plane] * HEADS, axis=0), CACHE)
    names = ["%s_cache_%d" % (kind, i) for i in range(LAYERS) for kind in ("k", "v")]
    outputs = []
    for name in names:
        if name == drop_cache:
            continue
        g.op("Add", [name, marks], name + "_out")
        outputs.append((name + "_out", CACHE))
    cache_elements = HEADS * SEQ * HEAD_DIM
    cache_total = g.total(names[0], 4, cache_elements)
    for name in names[1:]:
        cache_total = g.op("Add", [cache_total, g.total(name, 4, cache_elements)])
    steps_held = g.op("Mul", [cache_total, g.const([1.0 / (len(names) * HEADS * HEAD_DIM)])])
    error = g.squared_error(steps_held, position)

    # The self-attention mask must open positions 0 ... p.
    values = g.total(g.op("Add", ["attention_mask", g.const([1.0])]), 4, SEQ if static_mask else None)  # length + sum
    if static_mask:
        masked = g.op("Mul", [g.op("Sub", [g.const([float(SEQ)]), values]), g.const([1e-4])])
        open_positions = g.op("Sub", [g.const([float(SEQ)]), masked])
    else:
        open_positions = values
    expected_open = g.op("Add", [position, g.const([1.0])])
    mask_error = g.squared_error(open_positions, expected_open)
    if not static_mask:
        # The runtime does not size a reduction of a mask whose length changes from call to
        # call, so the dynamic mask is read but not checked.
        mask_error = g.op("Mul", [mask_error, g.const([0.0])])
    error = g.op("Add", [error, mask_error])
    if eos_at is not None:
        at_step = g.one_hot(g.op("Sub", [position, g.const([float(eos_at)])]), 1)
        error = g.op("Add", [error, at_step])
    error = g.op("Add", [error, g.nothing_of("input_id", 2, 1)])
    error = g.op("Add", [error, g.nothing_of("encoder_hidden_states", 3, ENCODER_FRAMES * ENCODER_WIDTH)])

    # The token: v + p - 9, v the open positions of the cross-attention mask.
    cross = g.total("cross_attention_mask", 4, ENCODER_FRAMES)
    open_frames = g.op("Add", [g.op("Mul", [cross, g.const([1e-4])]), g.const([float(ENCODER_FRAMES)])])
    token = g.op("Add", [g.op("Add", [open_frames, position]), g.const([-9.0])])
    scores = g.one_hot(token, VOCAB, 10.0)
    end = np.zeros((1, VOCAB), dtype=np.float32)
    end[0, EOS] = 100.0
    scores = g.op("Add", [scores, g.op("MatMul", [error, g.const(end)])])
    g.reshape(scores, [1, 1, VOCAB], logits)

    mask_shape = [1, 1, 1, SEQ] if static_mask else [1, 1, 1, "steps"]
    inputs = [("input_id", [1, 1]), ("position_id", [1, 1]),
              ("encoder_hidden_states", [1, ENCODER_FRAMES, ENCODER_WIDTH]),
              ("cross_attention_mask", [1, 1, 1, ENCODER_FRAMES]), ("attention_mask", mask_shape)]
    inputs += [(name, CACHE) for name in names]
    described = [feature("input_id", [1, 1], "int32"), feature("position_id", [1, 1], "int32"),
                 feature("encoder_hidden_states", [1, ENCODER_FRAMES, ENCODER_WIDTH]),
                 feature("cross_attention_mask", [1, 1, 1, ENCODER_FRAMES], cache_type),
                 feature("attention_mask", [1, 1, 1, SEQ] if static_mask else None, cache_type)]
    described += [feature(name, CACHE, cache_type) for name in names]
    bundle(folder, g, inputs, [(logits, [1, 1, VOCAB])] + outputs, described,
           [feature(logits, [1, 1, VOCAB])] + [feature(name, shape, cache_type) for name, shape in outputs])


def not_cache_external(folder):
    g = Graph()
    scores = g.op("MatMul", [g.reshape("input_id", [1, 1]), g.const(np.ones((1, VOCAB)))])
    g.reshape(scores, [1, 1, VOCAB], "logits")
    bundle(folder, g, [("input_id", [1, 1])], [("logits", [1, 1, VOCAB])], [feature("input_id", [1, 1], "int32")],
           [feature("logits", [1, 1, VOCAB])])


def cohere(out):
    at = os.path.join(out, "cohere")
    v2 = "cohere_decoder_cache_external_v2.mlmodelc"
    cohere_encoder(os.path.join(at, "cohere_encoder.mlmodelc"))
    cohere_decoder(os.path.join(at, "v2", v2))
    cohere_decoder(os.path.join(at, "v1", "cohere_decoder_cache_external.mlmodelc"), "float32", static_mask=False)
    cohere_decoder(os.path.join(at, "eos_step9", v2), eos_at=9)
    cohere_decoder(os.path.join(at, "eos_prompt", v2), eos_at=3)
    cohere_decoder(os.path.join(at, "no_logits", v2), logits="scores")
    cohere_decoder(os.path.join(at, "no_cache5", v2), drop_cache="k_cache_5")
    not_cache_external(os.path.join(at, "not_cache_external", v2))
    cohere_encoder(os.path.join(at, "encoder_no_hidden", "cohere_encoder.mlmodelc"), output="states")
    with open(os.path.join(at, "vocab.json"), "w") as vocab:
        json.dump({str(i): "\u2581w%d" % i for i in range(VOCAB)}, vocab, ensure_ascii=False)


# Cohere front end references -------------------------------------------------------------------

def slaney(sr, n_fft, n_mels, f_min, f_max):
    def to_mel(f):
        return f / (200.0 / 3.0) if f < 1000.0 else 15.0 + np.log(f / 1000.0) / (np.log(6.4) / 27.0)

    def to_hz(m):
        return 1000.0 * np.exp((m - 15.0) * (np.log(6.4) / 27.0)) if m >= 15.0 else m * (200.0 / 3.0)

    freqs = sr * np.arange(n_fft // 2 + 1) / n_fft
    points = np.linspace(to_mel(f_min), to_mel(f_max), n_mels + 2)
    edges = np.array([to_hz(m) for m in points])
    bank = np.zeros((n_mels, n_fft // 2 + 1))
    for i in range(n_mels):
        left, centre, right = edges[i], edges[i + 1], edges[i + 2]
        for k, f in enumerate(freqs):
            if left <= f <= right:
                bank[i, k] = (f - left) / (centre - left) if f <= centre else (right - f) / (right - centre)
        bank[i] *= 2.0 / (right - left)
    return bank


def cohere_features(x, win_length, mag_power, guard, epsilon, hop=160, n_mels=128, preemph=0.97):
    n_fft = 512
    x = np.asarray(x, dtype=np.float64)
    y = x.copy()
    if preemph != 0 and len(x) >= 2:
        y[1:] = x[1:] - preemph * x[:-1]
    pad = n_fft // 2
    padded = np.concatenate([np.zeros(pad), y, np.zeros(pad)])
    frames = (len(y) + 2 * pad - n_fft) // hop + 1
    n = np.arange(win_length)
    window = 0.5 * (1 - np.cos(2 * np.pi * n / (win_length - 1)))
    centred = np.zeros(n_fft)
    centred[(n_fft - win_length) // 2:(n_fft - win_length) // 2 + win_length] = window
    framed = np.stack([padded[t * hop:t * hop + n_fft] * centred for t in range(frames)])
    spectrum = np.abs(np.fft.rfft(framed, axis=1)) ** mag_power  # [frames, bins]
    mel = np.log(guard + slaney(16000, n_fft, n_mels, 0.0, 8000.0) @ spectrum.T)  # [bands, frames]
    valid = len(x) // hop
    if valid > 1:
        head = mel[:, :valid]
        mean = head.mean(axis=1, keepdims=True)
        deviation = head.std(axis=1, ddof=1, keepdims=True)
        mel[:, :valid] = (head - mean) / (epsilon + deviation)
    mel[:, valid:] = 0
    return mel


def speech(out):
    at = os.path.join(out, "speech")
    os.makedirs(at)
    raw = os.path.join(at, "front_center.f32")
    subprocess.run(["sox", "/usr/share/sounds/alsa/Front_Center.wav", "-r", "16000", "-c", "1", "-e", "floating-point",
                    "-b", "32", "-t", "raw", raw], check=True)
    samples = np.fromfile(raw, dtype=np.float32)
    cases = []
    for name, win_length, mag_power, guard, epsilon in (("power", 400, 2.0, 2.0 ** -24, 1e-5),
                                                        ("magnitude", 512, 1.0, 1e-5, 1e-5)):
        mel = cohere_features(samples, win_length, mag_power, guard, epsilon)
        mel.astype(np.float32).tofile(os.path.join(at, name + ".f32"))
        cases.append({"name": name, "winLength": win_length, "magPower": mag_power, "logZeroGuard": guard,
                      "cmvnEpsilon": epsilon, "frames": int(mel.shape[1]), "samples": int(len(samples))})
    with open(os.path.join(at, "references.json"), "w") as references:
        json.dump(cases, references, indent=2)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    canary(out)
    cohere(out)
    speech(out)
    with open(os.path.join(out, "done.json"), "w") as done:
        json.dump({"canary": "canary-1b-v2", "cohere": "cohere"}, done)


if __name__ == "__main__":
    main(sys.argv[1])
