#!/usr/bin/python3
"""Writes the tiny streaming-recognizer bundles the streaming engines' tests and benchmarks load,
and numpy references of their log-mel front end.

usage: make_streaming_models.py OUTPUT_FOLDER

The models are tone-coded. Both engines feed the encoder log-mel frames (128 Slaney bands,
512-point transform, 400-sample symmetric Hann window, hop 160, pre-emphasis 0.97, floor 2^-24).
A sine of 10·id Hz (id = 100, 150, ..., 750) at amplitude 0.5 is the token id; silence is blank.
Each encoder frame averages the log-mel frames it covers (4 or 8 of them) and puts, for every tone,
max(0, mean value of the tone's band) into the channel numbered by the tone's token, all other
channels 0: a tone lights its channel by 2.4 to 4.5, the others stay below 0 even beside it.

The joint scores every token by its channel, except that the token the prediction network
carries (its output holds the last token on every value) scores 0, and blank scores 0.5: a
tone is emitted once, at its first frame, and silence is blank. The prediction network's
hidden state counts its runs (h_out = h_in + 1); its cell state holds the last token.

End-of-utterance sets, eou/<160ms|320ms|1280ms>/ (the names, inputs, outputs and cache shapes
the engine expects): streaming_encoder, decoder, joint_decision (the choice inside the model:
an ArgMax over 1027 scores gives "token_id"), decoder_joint_decision_fused and vocab.json.
The encoder is 1025 channels wide; the tone of 7500 Hz is reserved for the end-of-utterance
token 1024, and blank is 1026. "audio_length" must be the chunk's mel frame count, else the
output is all 0. The caches come back with 1 added to every value ("new_pre_cache" is the last
mel frames of the chunk).

eou/variants/: variants for the failure and cache tests (160 ms): decoder_wide ("decoder" is
[1, 640, 2] with the last token at position 1 and -7 at position 0), bundles that lack one
output (decoder_no_decoder, decoder_no_h, decoder_no_c, joint_no_token, fused_no_token,
fused_no_h, fused_no_c, encoder_no_output), and encoder_echo and encoder_echo_no_len, which
put the channel 100 + "cache_last_channel_len" at 1 on every frame (the latter without
"new_cache_last_channel_len").

English Nemotron folders, nemotron/nemotron_coreml_<2240|1120|560>ms/: encoder/encoder_int8,
decoder, joint, tokenizer.json, metadata.json and a preprocessor bundle the engine does not
read; no fused model. The encoder reads "mel" [1, 128, pre-encode cache + chunk frames]; frame t
averages the mel columns 9 + 8t ... 16 + 8t (the chunk's own frames, after the 9 cached ones),
and the output is all 0 unless "mel_length" is the whole width. "decoder_out" is [1, 640, 2]
with the last token at position 0 (and -7 at position 1); the joint answers "logits" of shape
[1, 1, 1, 1025] (blank 1024), the choice being the host's.

nemotron/variants/: decoder_joint (the fused model), variants lacking one output
(decoder_joint_no_logits, decoder_no_out, joint_no_logits), joint_greedy (no last-token rule:
a tone gives a token at every step), joint_saturated (a tone's score is exactly 1, the blank's
too), and 560 ms encoders: encoder_zero (all 0), encoder_no_encoded, encoder_mel_cache (frame 0
averages the 9 cached mel columns into the tone channels, the lowest tone's (100) lit from -1
up, so a zero cache lights it alone, by 1), encoder_cache_echo and encoder_cache_echo_no_len (the channel
100 + "cache_len" at 1 on every frame; the latter without "cache_len_out").

Multilingual folder, multilingual/latin_1120ms/: encoder (the English tone coding over 112 new
mel frames, with the caches [1, 2, 8, 16] and [1, 2, 16, 8] and the "prompt_id" input), decoder,
joint, decoder_joint, tokenizer.json (the tones of 700, 750 and 450 are the tags "<de>", "<en>"
and "<fr>"; 650, a tag id too, has no piece) and metadata.json with prompts (auto 101, en 1, de 2,
fr 3, pt-BR 7). multilingual/variants/: encoder_stateful (the two caches kept in declared states),
encoder_prompt_echo (channel 100 + "prompt_id" on every frame), encoder_state_echo (stateful;
channel 100 + the time cache's first value), encoder_proj (also "encoder_proj" [1, 14, 640]:
tone channel k at column k mod 640), encoder_proj_narrow (the same 320 wide), encoder_no_time
(no "cache_time_out"), decoder_joint_argmax and decoder_joint_argmax_no_token (no "token_id"),
decoder_joint_noencproj (reads that projection back), decoder_joint_noencproj_no_logits and
decoder_joint_noencproj_greedy (no last-token rule), encoder_proj_half (the projection in 16-bit
floats), joint_noencproj_batched (encoder_proj [1, 4, 640], all scores 0) and its
one-dimensional form, joint_noencproj_batched_tone8 and _tone4 (8 or 4 projected rows scored
as decoder_joint_noencproj scores each) and joint_noencproj_batched_greedy8, joint_blank_preferring
and joint_noencproj_batched_blank_preferring8 (whatever the frame, the blank scores 0.5, token
300 scores 1 while the carried token is the blank and token 400 scores 0.3; the rest 0), outputs_mixed
and outputs_loopback (loop-back, flexible and fixed outputs), and decoder_failing (its declared
hidden state never fits).

Vocabularies: id i is the piece "\\u2581t<i>", except id 650 (the tone of 6500 Hz), which is
missing; the end-of-utterance vocabulary adds 1024 "<EOU>".

Mel references, mel/: signal.f32 (2 s of three tones and seeded noise, 16 kHz float32) and, per
window listed in mel/references.json, the numpy log-mel frames (frame-major float32) of
signal[start : start + count] padded with zeros to `size` samples.

models.json (written last) lists the tones.
"""
import json
import os
import shutil
import sys

import numpy as np
from onnx import helper, numpy_helper

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "platform", "coreml"))
sys.path.insert(0, os.path.join(HERE, "..", "shared"))
from make_test_models import tensor, write_bundle  # noqa: E402
from mel_reference import log_mel  # noqa: E402

RATE = 16000
MELS = 128
HIDDEN = 640
MEL_PARAMS = {"sampleRate": RATE, "nMels": MELS, "nFFT": 512, "hop": 160, "win": 400, "preemph": 0.97,
              "padTo": 1, "floor": 2.0 ** -24, "periodic": False, "floorMode": "additive", "padding": "center",
              "expected": None, "last": 0.0}

TONE_IDS = list(range(100, 751, 50))  # a sine of 10·id Hz
EOU_TONE = 750                        # in the end-of-utterance sets: the end-of-utterance token
EOU_ID, EOU_BLANK, EOU_WIDTH, EOU_SCORES = 1024, 1026, 1025, 1027
NEMOTRON_BLANK, NEMOTRON_WIDTH = 1024, 1024
MISSING_ID = 650

# name, mel frames n, encoder frames T, mel frames per encoder frame, pre-encode cache frames
EOU_SIZES = [("160ms", 17, 4, 4, 16), ("320ms", 64, 8, 8, 9), ("1280ms", 129, 16, 8, 16)]
# chunk ms, chunk mel frames (8 per encoder frame)
NEMOTRON_SIZES = [(2240, 224), (1120, 112), (560, 56)]
NEMOTRON_CACHE = 9
CHANNEL_CACHE, TIME_CACHE = [1, 24, 70, 1024], [1, 24, 1024, 8]
# The multilingual set: 1120 ms chunks, small caches, tags among the tones.
ML_CHUNK = 112
ML_CHANNEL_CACHE, ML_TIME_CACHE = [1, 2, 8, 16], [1, 2, 16, 8]
ML_TAGS = {700: "<de>", 750: "<en>", 450: "<fr>"}
ML_PROMPTS = {"auto": 101, "en": 1, "de": 2, "fr": 3, "pt-BR": 7}
BIAS_FIRST, BIAS_SECOND = 300, 400  # the pieces the blank-preferring joints favour


def tone_bands():
    """The band each tone lights most, measured on the front end itself."""
    bands = {}
    n = np.arange(2560)
    for token in TONE_IDS:
        frames = log_mel(MEL_PARAMS, 0.5 * np.sin(2 * np.pi * 10 * token * n / RATE))
        bands[token] = int(np.argmax(frames[4:12].mean(axis=0)))
    return bands


BANDS = tone_bands()


def feature(name, shape, data_type="float32"):
    return {"name": name, "dataType": data_type, "shape": shape}


class Graph:
    """An ONNX graph under construction, with names made up as it grows. The runtime takes
    element-wise operations of two computed tensors only at equal shapes of at least two
    dimensions, so every such pair is brought to one [rows, columns] shape first."""

    def __init__(self):
        self.nodes, self.initializers, self.inputs, self.outputs, self.described_in, self.described_out = \
            [], [], [], [], [], []
        self.states = []
        self.count = 0

    def name(self, hint):
        self.count += 1
        return "%s_%d" % (hint, self.count)

    def const(self, values, hint="c"):
        name = self.name(hint)
        self.initializers.append(numpy_helper.from_array(np.asarray(values, dtype=np.float32), name))
        return name

    def dims(self, shape):
        name = self.name("shape")
        self.initializers.append(numpy_helper.from_array(np.asarray(shape, dtype=np.int64), name))
        return name

    def op(self, kind, inputs, output=None, **attributes):
        output = output or self.name(kind.lower())
        self.nodes.append(helper.make_node(kind, inputs, [output], **attributes))
        return output

    def input(self, name, shape, data_type="float32"):
        self.inputs.append(tensor(name, shape))
        self.described_in.append(feature(name, shape, data_type))
        return name

    def state(self, name, shape, output):
        """A network input fed from a declared model state, replaced by the network output
        `output` after each prediction; neither is a feature of the model."""
        self.inputs.append(tensor(name, shape))
        self.states.append({"name": name, "shape": shape, "dataType": "float32", "input": name, "output": output})
        return name

    def state_output(self, value, name, shape):
        self.op("Identity", [value], name)
        self.outputs.append(tensor(name, shape))

    def output(self, value, name, shape, data_type="float32"):
        self.op("Identity", [value], name)
        self.outputs.append(tensor(name, shape))
        self.described_out.append(feature(name, shape, data_type))

    def reshape(self, value, shape):
        return self.op("Reshape", [value, self.dims(shape)])

    def plus(self, value, number):
        return self.op("Add", [value, self.const([number])])

    def times(self, value, number):
        return self.op("Mul", [value, self.const([number])])

    def near(self, difference):
        """1 where the difference is 0, 0 where it is at least 1 either way."""
        up = self.op("Relu", [difference])
        down = self.op("Relu", [self.times(difference, -1.0)])
        distance = self.op("Add", [up, down])
        return self.op("Relu", [self.op("Sub", [self.const([1.0]), distance])])

    def scalar_row(self, scalar, width):
        """A [1] or [1, 1] value to a [1, width] row holding it everywhere."""
        return self.op("MatMul", [self.reshape(scalar, [1, 1]), self.const(np.ones((1, width)))])

    def write(self, folder, rename=None):
        rename = rename or {}
        for node in self.nodes:
            node.output[:] = [rename.get(o, o) for o in node.output]
        for out in self.outputs:
            out.name = rename.get(out.name, out.name)
        for out in self.described_out:
            out["name"] = rename.get(out["name"], out["name"])
        metadata = {"inputs": self.described_in, "outputs": self.described_out}
        if self.states:
            metadata["states"] = self.states
        write_bundle(folder, self.nodes, self.inputs, self.outputs, self.initializers, metadata)


def selector(width, ids):
    """[128, width]: each tone's band into the channel of its token."""
    matrix = np.zeros((MELS, width), dtype=np.float32)
    for token, channel in ids.items():
        matrix[BANDS[token], channel] = 1
    return matrix


def pooling(columns, frames, first, group):
    """[columns, frames]: encoder frame t averages the columns first + group·t ... + group - 1."""
    matrix = np.zeros((columns, frames), dtype=np.float32)
    for t in range(frames):
        matrix[first + group * t:first + group * (t + 1), t] = 1.0 / group
    return matrix


def tone_rows(g, mel, columns, frames, first, group, width, ids, floor=None):
    """The tone scores [frames, width] of a [1, 128, columns] mel input."""
    pooled = g.op("MatMul", [g.reshape(mel, [MELS, columns]), g.const(pooling(columns, frames, first, group))])
    rows = g.op("Transpose", [pooled], perm=[1, 0])
    scores = g.op("MatMul", [rows, g.const(selector(width, ids))])
    if floor is not None:
        scores = g.op("Sub", [scores, g.const(floor)])
    return g.op("Relu", [scores])


def gated(g, rows, length, expected, frames, width):
    """rows [frames, width], all 0 unless the length input holds `expected`."""
    open_ = g.near(g.op("Sub", [g.reshape(length, [1, 1]), g.const([[float(expected)]])]))
    spread = g.reshape(g.op("MatMul", [open_, g.const(np.ones((1, frames * width)))]), [frames, width])
    return g.op("Mul", [rows, spread])


def channel_major(g, rows, frames, width):
    return g.op("Transpose", [g.reshape(rows, [1, frames, width])], perm=[0, 2, 1])


def echo_rows(g, length, frames, width):
    """[frames, width]: channel 100 + length at 1 on every frame."""
    ids = np.arange(width, dtype=np.float32).reshape(1, width) - 100
    one_hot = g.near(g.op("Sub", [g.scalar_row(length, width), g.const(ids)]))
    return g.op("Concat", [one_hot] * frames, axis=0) if frames > 1 else one_hot


def eou_encoder(folder, n, frames, group, pre, variant="tone"):
    g = Graph()
    audio = g.input("audio_signal", [1, MELS, n])
    length = g.input("audio_length", [1], "int32")
    pre_cache = g.input("pre_cache", [1, MELS, pre])
    channel = g.input("cache_last_channel", [17, 1, 70, 512])
    time = g.input("cache_last_time", [17, 1, 512, 8])
    cache_len = g.input("cache_last_channel_len", [1], "int32")
    ids = {token: (EOU_ID if token == EOU_TONE else token) for token in TONE_IDS}
    rows = tone_rows(g, audio, n, frames, 0, group, EOU_WIDTH, ids)
    if variant.startswith("echo"):
        rows = g.op("Add", [echo_rows(g, cache_len, frames, EOU_WIDTH), g.times(rows, 0.0)])
    g.output(channel_major(g, gated(g, rows, length, n, frames, EOU_WIDTH), frames, EOU_WIDTH), "encoded_output",
             [1, EOU_WIDTH, frames])
    last = g.op("Slice", [audio, g.dims([n - pre]), g.dims([n]), g.dims([2])])
    g.output(g.op("Add", [last, g.times(pre_cache, 0.0)]), "new_pre_cache", [1, MELS, pre])
    g.output(g.plus(channel, 1.0), "new_cache_last_channel", [17, 1, 70, 512])
    g.output(g.plus(time, 1.0), "new_cache_last_time", [17, 1, 512, 8])
    if variant != "echo_no_len":  # (the echo reads the length either way)
        g.output(g.plus(cache_len, 1.0), "new_cache_last_channel_len", [1], "int32")
    g.write(folder, {"encoded_output": "encoded"} if variant == "no_output" else None)


def label_row(g, token, width=HIDDEN):
    return g.scalar_row(token, width)


def eou_decoder(folder, wide=False, rename=None):
    g = Graph()
    targets = g.input("targets", [1, 1], "int32")
    target_length = g.input("target_length", [1], "int32")
    h_in = g.input("h_in", [1, 1, HIDDEN])
    c_in = g.input("c_in", [1, 1, HIDDEN])
    label = g.op("Add", [label_row(g, targets), g.times(g.scalar_row(target_length, HIDDEN), 0.0)])
    column = g.reshape(label, [1, HIDDEN, 1])
    if wide:
        g.output(g.op("Concat", [g.const(np.full((1, HIDDEN, 1), -7.0)), column], axis=2), "decoder",
                 [1, HIDDEN, 2])
    else:
        g.output(column, "decoder", [1, HIDDEN, 1])
    g.output(g.plus(h_in, 1.0), "h_out", [1, 1, HIDDEN])
    g.output(g.op("Add", [g.reshape(label, [1, 1, HIDDEN]), g.times(c_in, 0.0)]), "c_out", [1, 1, HIDDEN])
    g.write(folder, rename)


def suppressed_scores(g, frame, last, width):
    """frame [1, width] with the last token's channel at 0."""
    ids = np.arange(width, dtype=np.float32).reshape(1, width)
    same = g.near(g.op("Sub", [g.scalar_row(last, width), g.const(ids)]))
    return g.op("Mul", [frame, g.op("Sub", [g.const(np.ones((1, width))), same])])


def eou_token(g, frame, last):
    scores = suppressed_scores(g, frame, last, EOU_WIDTH)
    tail = np.zeros((1, EOU_SCORES - EOU_WIDTH), dtype=np.float32)
    tail[0, EOU_BLANK - EOU_WIDTH] = 0.5
    logits = g.op("Concat", [scores, g.const(tail)], axis=1)
    choice = g.op("ArgMax", [logits], axis=1, keepdims=1)
    g.output(g.reshape(choice, [1, 1, 1]), "token_id", [1, 1, 1], "int32")


def first_value(g, column, width):
    """Element 0 of a [1, width, 1] input as [1, 1]."""
    return g.op("Slice", [g.reshape(column, [1, width]), g.dims([0]), g.dims([1]), g.dims([1])])


def eou_joint(folder, rename=None):
    g = Graph()
    encoder = g.input("encoder_step", [1, EOU_WIDTH, 1])
    decoder = g.input("decoder_step", [1, HIDDEN, 1])
    eou_token(g, g.reshape(encoder, [1, EOU_WIDTH]), first_value(g, decoder, HIDDEN))
    g.write(folder, rename)


def eou_fused(folder, rename=None):
    g = Graph()
    targets = g.input("targets", [1, 1], "int32")
    h_in = g.input("h_in", [1, 1, HIDDEN])
    c_in = g.input("c_in", [1, 1, HIDDEN])
    encoder = g.input("encoder_step", [1, EOU_WIDTH, 1])
    eou_token(g, g.reshape(encoder, [1, EOU_WIDTH]), g.reshape(targets, [1, 1]))
    g.output(g.plus(h_in, 1.0), "h_out", [1, 1, HIDDEN])
    g.output(g.op("Add", [g.reshape(label_row(g, targets), [1, 1, HIDDEN]), g.times(c_in, 0.0)]), "c_out",
             [1, 1, HIDDEN])
    g.write(folder, rename)


def nemotron_encoder(folder, chunk, variant="tone"):
    total = chunk + NEMOTRON_CACHE
    frames = chunk // 8
    g = Graph()
    mel = g.input("mel", [1, MELS, total])
    length = g.input("mel_length", [1], "int32")
    channel = g.input("cache_channel", CHANNEL_CACHE)
    time = g.input("cache_time", TIME_CACHE)
    cache_len = g.input("cache_len", [1], "int32")
    ids = {token: token for token in TONE_IDS}
    if variant == "mel_cache":
        pool = np.zeros((total, frames), dtype=np.float32)
        pool[:NEMOTRON_CACHE, 0] = 1.0 / NEMOTRON_CACHE
        floor = np.full((frames, NEMOTRON_WIDTH), 1000.0, dtype=np.float32)
        floor[0, TONE_IDS] = 0.0
        floor[0, TONE_IDS[0]] = -1.0
        pooled = g.op("MatMul", [g.reshape(mel, [MELS, total]), g.const(pool)])
        rows = g.op("MatMul", [g.op("Transpose", [pooled], perm=[1, 0]), g.const(selector(NEMOTRON_WIDTH, ids))])
        rows = g.op("Relu", [g.op("Sub", [rows, g.const(floor)])])
    else:
        rows = tone_rows(g, mel, total, frames, NEMOTRON_CACHE, 8, NEMOTRON_WIDTH, ids)
    if variant.startswith("cache_echo"):
        rows = g.op("Add", [echo_rows(g, cache_len, frames, NEMOTRON_WIDTH), g.times(rows, 0.0)])
    rows = gated(g, rows, length, total, frames, NEMOTRON_WIDTH)
    if variant == "zero":
        rows = g.times(rows, 0.0)
    g.output(channel_major(g, rows, frames, NEMOTRON_WIDTH), "encoded", [1, NEMOTRON_WIDTH, frames])
    g.output(g.plus(channel, 1.0), "cache_channel_out", CHANNEL_CACHE)
    g.output(g.plus(time, 1.0), "cache_time_out", TIME_CACHE)
    if variant != "cache_echo_no_len":  # (the echo reads the length either way)
        g.output(g.plus(cache_len, 1.0), "cache_len_out", [1], "int32")
    g.write(folder, {"encoded": "encoded_missing"} if variant == "no_encoded" else None)


def nemotron_label(g, token, token_length):
    return g.op("Add", [label_row(g, token), g.times(g.scalar_row(token_length, HIDDEN), 0.0)])


def nemotron_state(g, label, h_in, c_in):
    layer = g.reshape(label, [1, 1, HIDDEN])
    g.output(g.plus(h_in, 1.0), "h_out", [2, 1, HIDDEN])
    g.output(g.op("Add", [g.op("Concat", [layer, layer], axis=0), g.times(c_in, 0.0)]), "c_out", [2, 1, HIDDEN])


def nemotron_prediction_inputs(g):
    return (g.input("token", [1, 1], "int32"), g.input("token_length", [1], "int32"),
            g.input("h_in", [2, 1, HIDDEN]), g.input("c_in", [2, 1, HIDDEN]))


def nemotron_decoder(folder, rename=None):
    g = Graph()
    token, token_length, h_in, c_in = nemotron_prediction_inputs(g)
    label = nemotron_label(g, token, token_length)
    g.output(g.op("Concat", [g.reshape(label, [1, HIDDEN, 1]), g.const(np.full((1, HIDDEN, 1), -7.0))], axis=2),
             "decoder_out", [1, HIDDEN, 2])
    nemotron_state(g, label, h_in, c_in)
    g.write(folder, rename)


def nemotron_logits(g, frame, last, kind):
    if kind == "suppress":
        scores, blank = suppressed_scores(g, frame, last, NEMOTRON_WIDTH), 0.5
    else:
        unused = g.times(g.scalar_row(last, NEMOTRON_WIDTH), 0.0)
        scores, blank = g.op("Add", [frame, unused]), 0.5
        if kind == "saturated":
            steep = g.op("Relu", [g.op("Sub", [g.const(np.ones((1, NEMOTRON_WIDTH))), g.times(scores, 1e6)])])
            scores, blank = g.op("Sub", [g.const(np.ones((1, NEMOTRON_WIDTH))), steep]), 1.0
    logits = g.op("Concat", [scores, g.const([[blank]])], axis=1)
    g.output(g.reshape(logits, [1, 1, 1, NEMOTRON_WIDTH + 1]), "logits", [1, 1, 1, NEMOTRON_WIDTH + 1])


def nemotron_joint(folder, kind="suppress", rename=None):
    g = Graph()
    encoder = g.input("encoder", [1, NEMOTRON_WIDTH, 1])
    decoder = g.input("decoder", [1, HIDDEN, 1])
    nemotron_logits(g, g.reshape(encoder, [1, NEMOTRON_WIDTH]), first_value(g, decoder, HIDDEN), kind)
    g.write(folder, rename)


def nemotron_fused(folder, rename=None):
    g = Graph()
    token, token_length, h_in, c_in = nemotron_prediction_inputs(g)
    encoder = g.input("encoder", [1, NEMOTRON_WIDTH, 1])
    label = nemotron_label(g, token, token_length)
    nemotron_logits(g, g.reshape(encoder, [1, NEMOTRON_WIDTH]), g.reshape(token, [1, 1]), "suppress")
    nemotron_state(g, label, h_in, c_in)
    g.write(folder, rename)


def projection():
    """[1024, 640]: each tone channel k to the projected column k mod 640 (distinct for the tones)."""
    matrix = np.zeros((NEMOTRON_WIDTH, HIDDEN), dtype=np.float32)
    for token in TONE_IDS:
        matrix[token, token % HIDDEN] = 1
    return matrix


def projected_tone_rows(g, projected, frames):
    """[frames, 1024] tone channels back from [frames, 640] projected rows: the projection
    inverted through the tones' columns only (exactly what the full transposed projection gives)."""
    columns = np.zeros((HIDDEN, len(TONE_IDS)), dtype=np.float32)
    channels = np.zeros((len(TONE_IDS), NEMOTRON_WIDTH), dtype=np.float32)
    for j, token in enumerate(TONE_IDS):
        columns[token % HIDDEN, j] = 1
        channels[j, token] = 1
    return g.op("MatMul", [g.op("MatMul", [g.reshape(projected, [frames, HIDDEN]), g.const(columns)]),
                           g.const(channels)])


def batched_tone_joint(folder, frames, kind="suppress"):
    """The batched joint on the tone coding: every row of "encoder_proj" [1, frames, 640] scored
    as the fused model fed that projected frame scores it against the token "decoder" carries."""
    g = Graph()
    projected = g.input("encoder_proj", [1, frames, HIDDEN])
    decoder = g.input("decoder", [1, HIDDEN, 1])
    rows = projected_tone_rows(g, projected, frames)
    last = g.scalar_row(first_value(g, decoder, HIDDEN), NEMOTRON_WIDTH)

    def spread(row):
        return g.op("Concat", [row] * frames, axis=0) if frames > 1 else row

    if kind == "suppress":
        ids = np.arange(NEMOTRON_WIDTH, dtype=np.float32).reshape(1, NEMOTRON_WIDTH)
        same = g.near(g.op("Sub", [last, g.const(ids)]))
        keep = spread(g.op("Sub", [g.const(np.ones((1, NEMOTRON_WIDTH))), same]))
        scores = g.op("Mul", [rows, keep])
    else:
        scores = g.op("Add", [rows, g.times(spread(last), 0.0)])
    logits = g.op("Concat", [scores, g.const(np.full((frames, 1), 0.5))], axis=1)
    g.output(g.reshape(logits, [1, frames, 1, NEMOTRON_WIDTH + 1]), "logits", [1, frames, 1, NEMOTRON_WIDTH + 1])
    g.write(folder)


def multilingual_encoder(folder, variant="tone"):
    """The multilingual encoder: the English tone coding over 112 new mel frames, with the
    prompt input; explicit caches, or (variants "stateful...") the two caches kept in declared
    states. "prompt_echo" lights the channel 100 + "prompt_id" on every frame, "state_echo"
    (stateful) the channel 100 + the first value of the time cache."""
    chunk, frames = ML_CHUNK, ML_CHUNK // 8
    total = chunk + NEMOTRON_CACHE
    stateful = variant.startswith("stateful") or variant == "state_echo"
    g = Graph()
    mel = g.input("mel", [1, MELS, total])
    length = g.input("mel_length", [1], "int32")
    if stateful:
        channel = g.state("cache_channel", ML_CHANNEL_CACHE, "cache_channel_out")
        time = g.state("cache_time", ML_TIME_CACHE, "cache_time_out")
    else:
        channel = g.input("cache_channel", ML_CHANNEL_CACHE)
        time = g.input("cache_time", ML_TIME_CACHE)
    cache_len = g.input("cache_len", [1], "int32")
    prompt = g.input("prompt_id", [1], "int32")
    rows = tone_rows(g, mel, total, frames, NEMOTRON_CACHE, 8, NEMOTRON_WIDTH, {t: t for t in TONE_IDS})
    if variant == "prompt_echo":
        rows = g.op("Add", [echo_rows(g, prompt, frames, NEMOTRON_WIDTH), g.times(rows, 0.0)])
    elif variant == "state_echo":
        first = g.op("Slice", [g.reshape(time, [1, int(np.prod(ML_TIME_CACHE))]), g.dims([0]), g.dims([1]), g.dims([1])])
        rows = g.op("Add", [echo_rows(g, first, frames, NEMOTRON_WIDTH), g.times(rows, 0.0)])
    rows = gated(g, rows, length, total, frames, NEMOTRON_WIDTH)
    g.output(channel_major(g, rows, frames, NEMOTRON_WIDTH), "encoded", [1, NEMOTRON_WIDTH, frames])
    if variant in ("proj", "proj_narrow", "proj_half"):
        width = HIDDEN if variant != "proj_narrow" else HIDDEN // 2
        projected = g.op("MatMul", [rows, g.const(projection()[:, :width])])
        g.output(g.reshape(projected, [1, frames, width]), "encoder_proj", [1, frames, width],
                 "float16" if variant == "proj_half" else "float32")
    (g.state_output if stateful else g.output)(g.plus(channel, 1.0), "cache_channel_out", ML_CHANNEL_CACHE)
    (g.state_output if stateful else g.output)(g.plus(time, 1.0), "cache_time_out", ML_TIME_CACHE)
    # The prompt reaches the cache length by 0, so the network takes it in every variant.
    unused = g.times(g.reshape(prompt, [1, 1]), 0.0)
    g.output(g.reshape(g.op("Add", [g.plus(g.reshape(cache_len, [1, 1]), 1.0), unused]), [1]), "cache_len_out", [1],
             "int32")
    g.write(folder, {"cache_time_out": "cache_time_missing"} if variant == "no_time" else None)


def blank_preferring_scores(g, last, frames):
    """[frames, 1024] scores against the token the prediction network carries (`last`, [1, 1]):
    BIAS_FIRST scores 1 while that token is the blank (the start of a stream), BIAS_SECOND 0.3
    always, every other token 0."""
    opening = g.near(g.op("Sub", [last, g.const([[float(NEMOTRON_BLANK)]])]))
    first = np.zeros((1, NEMOTRON_WIDTH), dtype=np.float32)
    first[0, BIAS_FIRST] = 1.0
    second = np.zeros((1, NEMOTRON_WIDTH), dtype=np.float32)
    second[0, BIAS_SECOND] = 0.3
    row = g.op("Add", [g.op("MatMul", [opening, g.const(first)]), g.const(second)])
    return g.op("Concat", [row] * frames, axis=0) if frames > 1 else row


def blank_preferring_joint(folder):
    g = Graph()
    encoder = g.input("encoder", [1, NEMOTRON_WIDTH, 1])
    decoder = g.input("decoder", [1, HIDDEN, 1])
    unused = g.times(g.reshape(encoder, [1, NEMOTRON_WIDTH]), 0.0)
    scores = g.op("Add", [blank_preferring_scores(g, first_value(g, decoder, HIDDEN), 1), unused])
    logits = g.op("Concat", [scores, g.const([[0.5]])], axis=1)
    g.output(g.reshape(logits, [1, 1, 1, NEMOTRON_WIDTH + 1]), "logits", [1, 1, 1, NEMOTRON_WIDTH + 1])
    g.write(folder)


def blank_preferring_batched_joint(folder, frames):
    g = Graph()
    projected = g.input("encoder_proj", [1, frames, HIDDEN])
    decoder = g.input("decoder", [1, HIDDEN, 1])
    unused = g.times(projected_tone_rows(g, projected, frames), 0.0)
    scores = g.op("Add", [blank_preferring_scores(g, first_value(g, decoder, HIDDEN), frames), unused])
    logits = g.op("Concat", [scores, g.const(np.full((frames, 1), 0.5))], axis=1)
    g.output(g.reshape(logits, [1, frames, 1, NEMOTRON_WIDTH + 1]), "logits", [1, frames, 1, NEMOTRON_WIDTH + 1])
    g.write(folder)


def multilingual_variants(folder):
    """The loader's optional models: the fused arg-max model, the fused model fed a projected
    frame, the batched joint (encoder_proj [1, 4, 640], and one-dimensional), a model with
    loop-back, flexible and fixed outputs, one with loop-back outputs only, and a decoder whose
    every prediction fails."""
    g = Graph()
    token, token_length, h_in, c_in = nemotron_prediction_inputs(g)
    encoder = g.input("encoder", [1, NEMOTRON_WIDTH, 1])
    label = nemotron_label(g, token, token_length)
    scores = suppressed_scores(g, g.reshape(encoder, [1, NEMOTRON_WIDTH]), g.reshape(token, [1, 1]), NEMOTRON_WIDTH)
    logits = g.op("Concat", [scores, g.const([[0.5]])], axis=1)
    g.output(g.reshape(g.op("ArgMax", [logits], axis=1, keepdims=1), [1, 1, 1]), "token_id", [1, 1, 1], "int32")
    nemotron_state(g, label, h_in, c_in)
    g.write(os.path.join(folder, "decoder_joint_argmax.mlmodelc"))
    # (the graph's names are renamed in place, so this write comes last)
    g.write(os.path.join(folder, "decoder_joint_argmax_no_token.mlmodelc"), {"token_id": "choice"})

    g = Graph()
    token, token_length, h_in, c_in = nemotron_prediction_inputs(g)
    projected = g.input("encoder_proj", [1, 1, HIDDEN])
    label = nemotron_label(g, token, token_length)
    frame = projected_tone_rows(g, projected, 1)
    nemotron_logits(g, frame, g.reshape(token, [1, 1]), "suppress")
    nemotron_state(g, label, h_in, c_in)
    g.write(os.path.join(folder, "decoder_joint_noencproj.mlmodelc"))
    g.write(os.path.join(folder, "decoder_joint_noencproj_no_logits.mlmodelc"), {"logits": "scores"})

    g = Graph()
    token, token_length, h_in, c_in = nemotron_prediction_inputs(g)
    projected = g.input("encoder_proj", [1, 1, HIDDEN])
    nemotron_logits(g, projected_tone_rows(g, projected, 1), g.reshape(token, [1, 1]), "greedy")
    nemotron_state(g, nemotron_label(g, token, token_length), h_in, c_in)
    g.write(os.path.join(folder, "decoder_joint_noencproj_greedy.mlmodelc"))

    batched_tone_joint(os.path.join(folder, "joint_noencproj_batched_tone8.mlmodelc"), 8)
    batched_tone_joint(os.path.join(folder, "joint_noencproj_batched_tone4.mlmodelc"), 4)
    batched_tone_joint(os.path.join(folder, "joint_noencproj_batched_greedy8.mlmodelc"), 8, "greedy")
    blank_preferring_joint(os.path.join(folder, "joint_blank_preferring.mlmodelc"))
    blank_preferring_batched_joint(os.path.join(folder, "joint_noencproj_batched_blank_preferring8.mlmodelc"), 8)

    for name, shape in [("joint_noencproj_batched", [1, 4, HIDDEN]), ("joint_noencproj_batched_flat", [4 * HIDDEN])]:
        g = Graph()
        projected = g.input("encoder_proj", shape)
        decoder = g.input("decoder", [1, HIDDEN, 1])
        spread = g.op("Transpose", [g.op("MatMul", [g.reshape(decoder, [HIDDEN, 1]), g.const(np.ones((1, 4)))])],
                      perm=[1, 0])
        rows = g.op("Add", [g.reshape(projected, [4, HIDDEN]), g.times(spread, 0.0)])
        g.output(g.reshape(g.op("MatMul", [rows, g.const(np.zeros((HIDDEN, NEMOTRON_WIDTH + 1)))]),
                           [1, 4, 1, NEMOTRON_WIDTH + 1]), "logits", [1, 4, 1, NEMOTRON_WIDTH + 1])
        g.write(os.path.join(folder, name + ".mlmodelc"))

    loopback = ["h_out", "c_out", "cache_channel_out", "cache_time_out", "cache_len_out", "mel_cache_out"]
    for name, extra in [("outputs_mixed", True), ("outputs_loopback", False)]:
        g = Graph()
        x = g.input("x", [1, 4])
        for out in loopback:
            g.output(g.plus(x, 1.0), out, [1, 4])
        if extra:
            g.output(g.plus(x, 2.0), "fixed", [1, 4])
            g.output(g.plus(x, 3.0), "flexible", [1, 0])
        g.write(os.path.join(folder, name + ".mlmodelc"))

    # The decoder declares a hidden state of three layers, so the recognizer's two never fit.
    nemotron_decoder(os.path.join(folder, "decoder_failing.mlmodelc"))
    description_path = os.path.join(folder, "decoder_failing.mlmodelc", "metadata.json")
    with open(description_path) as source:
        description = json.load(source)
    for feature in description["inputs"]:
        if feature["name"] == "h_in":
            feature["shape"] = [3, 1, HIDDEN]
    with open(description_path, "w") as out:
        json.dump(description, out, indent=2, sort_keys=True)


def preprocessor(folder):
    """A stand-in for the published folder's preprocessor, which the engine never loads."""
    g = Graph()
    audio = g.input("audio_signal", [1, 16])
    g.output(g.times(audio, 1.0), "mel", [1, 16])
    g.write(folder)


def vocabulary(extra):
    pieces = {str(i): "\u2581t%d" % i for i in range(1024) if i != MISSING_ID}
    pieces.update(extra)
    return pieces


def write_json(path, value):
    with open(path, "w") as out:
        json.dump(value, out, indent=1, ensure_ascii=False)


def mel_references(out):
    folder = os.path.join(out, "mel")
    os.makedirs(folder)
    rng = np.random.default_rng(20250607)
    n = np.arange(2 * RATE)
    signal = (0.3 * np.sin(2 * np.pi * 440 * n / RATE) + 0.2 * np.sin(2 * np.pi * 2730 * n / RATE) *
              (n > RATE // 2) + 0.1 * np.sin(2 * np.pi * 6100 * n / RATE) + 0.05 * rng.standard_normal(n.size))
    signal = signal.astype(np.float32)
    signal.tofile(os.path.join(folder, "signal.f32"))
    # name, start, count, size: the end-of-utterance 160 ms engine's three chunks of 4000
    # samples (two whole, the rest padded by finish()), a window of each other size, and the
    # Nemotron front end over whole, short and single-sample chunks.
    windows = [("eou160_0", 0, 2560, 2560), ("eou160_1", 1280, 2560, 2560), ("eou160_2", 2560, 1440, 2560),
               ("eou320", 3000, 10080, 10080), ("eou1280", 5000, 20480, 20480),
               ("nemotron17920", 7000, 17920, 17920), ("nemotron8960", 20000, 8960, 8960),
               ("short", 100, 1000, 1000), ("single", 12345, 1, 1)]
    listing = {}
    for name, start, count, size in windows:
        x = np.zeros(size)
        x[:count] = signal[start:start + count]
        frames = log_mel(MEL_PARAMS, x).astype(np.float32)
        frames.tofile(os.path.join(folder, name + ".f32"))
        listing[name] = {"start": start, "count": count, "size": size, "frames": int(frames.shape[0])}
    write_json(os.path.join(folder, "references.json"), listing)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)

    eou_vocab = vocabulary({str(EOU_ID): "<EOU>"})
    for name, n, frames, group, pre in EOU_SIZES:
        at = os.path.join(out, "eou", name)
        eou_encoder(os.path.join(at, "streaming_encoder.mlmodelc"), n, frames, group, pre)
        eou_decoder(os.path.join(at, "decoder.mlmodelc"))
        eou_joint(os.path.join(at, "joint_decision.mlmodelc"))
        eou_fused(os.path.join(at, "decoder_joint_decision_fused.mlmodelc"))
        write_json(os.path.join(at, "vocab.json"), eou_vocab)
    variants = os.path.join(out, "eou", "variants")
    eou_decoder(os.path.join(variants, "decoder_wide.mlmodelc"), wide=True)
    eou_decoder(os.path.join(variants, "decoder_no_decoder.mlmodelc"), rename={"decoder": "prediction"})
    eou_decoder(os.path.join(variants, "decoder_no_h.mlmodelc"), rename={"h_out": "hidden"})
    eou_decoder(os.path.join(variants, "decoder_no_c.mlmodelc"), rename={"c_out": "cell"})
    eou_joint(os.path.join(variants, "joint_no_token.mlmodelc"), rename={"token_id": "token"})
    eou_fused(os.path.join(variants, "fused_no_token.mlmodelc"), rename={"token_id": "token"})
    eou_fused(os.path.join(variants, "fused_no_h.mlmodelc"), rename={"h_out": "hidden"})
    eou_fused(os.path.join(variants, "fused_no_c.mlmodelc"), rename={"c_out": "cell"})
    _, n, frames, group, pre = EOU_SIZES[0]
    for variant in ["no_output", "echo", "echo_no_len"]:
        eou_encoder(os.path.join(variants, "encoder_%s.mlmodelc" % variant), n, frames, group, pre, variant)

    tokenizer = vocabulary({})
    for chunk_ms, chunk in NEMOTRON_SIZES:
        at = os.path.join(out, "nemotron", "nemotron_coreml_%dms" % chunk_ms)
        nemotron_encoder(os.path.join(at, "encoder", "encoder_int8.mlmodelc"), chunk)
        nemotron_decoder(os.path.join(at, "decoder.mlmodelc"))
        nemotron_joint(os.path.join(at, "joint.mlmodelc"))
        preprocessor(os.path.join(at, "preprocessor.mlmodelc"))
        write_json(os.path.join(at, "tokenizer.json"), tokenizer)
        write_json(os.path.join(at, "metadata.json"), {
            "sample_rate": RATE, "mel_features": MELS, "chunk_mel_frames": chunk, "chunk_ms": chunk_ms,
            "pre_encode_cache": NEMOTRON_CACHE, "total_mel_frames": chunk + NEMOTRON_CACHE, "vocab_size": 1024,
            "blank_idx": NEMOTRON_BLANK, "encoder_dim": NEMOTRON_WIDTH, "decoder_hidden": HIDDEN,
            "decoder_layers": 2, "cache_channel_shape": CHANNEL_CACHE, "cache_time_shape": TIME_CACHE})
    variants = os.path.join(out, "nemotron", "variants")
    nemotron_fused(os.path.join(variants, "decoder_joint.mlmodelc"))
    nemotron_fused(os.path.join(variants, "decoder_joint_no_logits.mlmodelc"), rename={"logits": "scores"})
    nemotron_decoder(os.path.join(variants, "decoder_no_out.mlmodelc"), rename={"decoder_out": "prediction"})
    nemotron_joint(os.path.join(variants, "joint_no_logits.mlmodelc"), rename={"logits": "scores"})
    nemotron_joint(os.path.join(variants, "joint_greedy.mlmodelc"), kind="greedy")
    nemotron_joint(os.path.join(variants, "joint_saturated.mlmodelc"), kind="saturated")
    for variant in ["zero", "no_encoded", "mel_cache", "cache_echo", "cache_echo_no_len"]:
        nemotron_encoder(os.path.join(variants, "encoder_%s.mlmodelc" % variant), NEMOTRON_SIZES[-1][1], variant)

    at = os.path.join(out, "multilingual", "latin_1120ms")
    multilingual_encoder(os.path.join(at, "encoder.mlmodelc"))
    nemotron_decoder(os.path.join(at, "decoder.mlmodelc"))
    nemotron_joint(os.path.join(at, "joint.mlmodelc"))
    nemotron_fused(os.path.join(at, "decoder_joint.mlmodelc"))
    write_json(os.path.join(at, "tokenizer.json"), vocabulary({str(t): piece for t, piece in ML_TAGS.items()}))
    write_json(os.path.join(at, "metadata.json"), {
        "sample_rate": RATE, "mel_features": MELS, "chunk_mel_frames": ML_CHUNK, "chunk_ms": 10 * ML_CHUNK,
        "pre_encode_cache": NEMOTRON_CACHE, "total_mel_frames": ML_CHUNK + NEMOTRON_CACHE, "vocab_size": 1024,
        "blank_idx": NEMOTRON_BLANK, "encoder_dim": NEMOTRON_WIDTH, "decoder_hidden": HIDDEN, "decoder_layers": 2,
        "cache_channel_shape": ML_CHANNEL_CACHE, "cache_time_shape": ML_TIME_CACHE, "num_prompts": 128,
        "default_prompt_id": 101, "prompt_dictionary": ML_PROMPTS,
        "lang_tag_token_ids": sorted(ML_TAGS) + [MISSING_ID]})
    variants = os.path.join(out, "multilingual", "variants")
    for variant in ["stateful", "prompt_echo", "state_echo", "proj", "proj_narrow", "proj_half", "no_time"]:
        multilingual_encoder(os.path.join(variants, "encoder_%s.mlmodelc" % variant), variant)
    multilingual_variants(variants)

    mel_references(out)
    write_json(os.path.join(out, "models.json"),
               {"tones": [{"token": t, "hz": 10 * t, "band": BANDS[t]} for t in TONE_IDS], "eouTone": EOU_TONE,
                "missingId": MISSING_ID})


if __name__ == "__main__":
    main(sys.argv[1])
