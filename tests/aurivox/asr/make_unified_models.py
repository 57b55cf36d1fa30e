#!/usr/bin/python3
"""Writes the tiny Parakeet Unified bundles the unified recognizers' tests and benchmark load,
and numpy references of the unified front end's per-bin normalisation.

usage: make_unified_models.py OUTPUT_FOLDER

The models are tone-coded like the streaming sets (make_streaming_models.py): a sine of 10·id Hz
(id = 25, 50, ..., 775) is the token id. The unified encoder sees every mel bin normalised
over the window's valid frames, which makes a bin that carries only a tone's spectral leakage
look as lit as the tone's own bin; the tests' audio therefore lays a quiet steady mask under
the tones (harmonics of 100 Hz, identical in every 10 ms frame), which leaves a bin flat unless
a tone itself plays there. Encoder frame t averages the normalised mel columns 8t ... 8t + 7
and puts, for every tone, max(0, mean of the tone's bin - threshold) into the channel numbered
by the tone's token (1024 channels); the threshold is max(1.3, 0.35·sqrt(n / 16)) for n valid mel
frames, since a two-frame tone normalises to about sqrt(n / 16) while a tone's edges and leakage
stay near 1 to 2. Frame 0 of a window is always blank: the abrupt start of a
window's audio lights the upper bins. "encoder_length" is "mel_length" / 8, truncated. A tone
lights its channel only while it covers at most about a quarter of the window's valid audio.

The joint scores every token by its channel, except that the token the decoder carries (its
"decoder" output holds the last token on every value) scores 0, and blank (1024) scores 0.1,
or more than any token while the last token's own channel is lit (its tone still plays, so a
weaker neighbour lit by its leakage never follows it);
"token_id" is the arg-max (1025 scores) and "token_prob" is 0.875. The decoder's "h_out" is
"h_in" + 1 and "c_out" holds the fed token on every value.

set/: one model folder holding the streaming encoders of every preset in both precisions
(parakeet_unified_encoder_streaming_<left>_<chunk>_<right>[_int8].mlmodelc), the offline
encoders (parakeet_unified_encoder[_int8].mlmodelc), the decoder
(parakeet_unified_decoder.mlmodelc), the joint (parakeet_unified_joint_decision_single_step
.mlmodelc) and vocab.json (id i is "\\u2581t<i>", id 650 missing).

variants/: joint_no_prob (no "token_prob"), joint_greedy (no last-token rule: a lit frame never
ends in a blank), joint_no_token ("token_id" renamed), decoder_no_h ("h_out" renamed),
encoder_no_output (the 320 ms streaming encoder with "encoder" renamed), encoder_broken (a
bundle whose model.onnx the runtime cannot read) and vocab_letters.json (the pieces of the CTC
tone code, "\u2581" for 25 and a-z for 50 ... 675, except that 525, "t", reads "x").

mel/: references.json and, per case, the window (float32 samples, windowSamples of them, zero
after the valid ones) and the numpy normalised features (bin-major float32, [128, frames]).

models.json (written last) lists the tones and the presets.
"""
import json
import os
import shutil
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_streaming_models import (HIDDEN, MEL_PARAMS, MELS, MISSING_ID, Graph, channel_major,  # noqa: E402
                                   first_value, suppressed_scores, vocabulary, write_json)
from mel_reference import log_mel  # noqa: E402

RATE = 16000
WIDTH = 1024        # encoder channels: channel i is token i
BLANK = 1024
THRESHOLD = 1.3
SCALE = 0.35
PROB = 0.875
# A sine of 10·id Hz for id = 25k, 250 ... 7750 Hz: the streaming sets' tones, and the CTC tone
# bundles' code too (a sine of 250·k Hz names CTC token 25·k), so one audio speaks to both.
TONE_IDS = list(range(25, 776, 25))
# The CTC tone code's letters (make_ctc_models.py): "▁" 25, a-z 50 ... 675.
LETTER_IDS = {25: "\u2581"}
LETTER_IDS.update({25 * (2 + k): chr(ord("a") + k) for k in range(26)})
# chunk and right frames of the presets; left is 70
PRESETS = [(13, 13), (7, 7), (7, 1), (2, 2)]
OFFLINE_SAMPLES = 240000


def tone_bands():
    """The band each tone lights most, measured on the front end itself."""
    bands = {}
    n = np.arange(2560)
    for token in TONE_IDS:
        frames = log_mel(MEL_PARAMS, 0.5 * np.sin(2 * np.pi * 10 * token * n / RATE))
        bands[token] = int(np.argmax(frames[4:12].mean(axis=0)))
    assert len(set(bands.values())) == len(bands), "two tones share a band"
    return bands


BANDS = tone_bands()


def selector(width, ids):
    """[128, width]: each tone's band into the channel of its token."""
    matrix = np.zeros((MELS, width), dtype=np.float32)
    for token, channel in ids.items():
        matrix[BANDS[token], channel] = 1
    return matrix


def encoder(folder, window_samples, rename=None):
    columns = window_samples // 160 + 1
    frames = (columns - 1) // 8
    g = Graph()
    mel = g.input("mel", [1, MELS, columns])
    length = g.input("mel_length", [1], "int32")
    pool = np.zeros((columns, frames), dtype=np.float32)
    for t in range(1, frames):  # frame 0 stays blank
        pool[8 * t:8 * t + 8, t] = 1.0 / 8
    pooled = g.op("MatMul", [g.reshape(mel, [MELS, columns]), g.const(pool)])
    rows = g.op("MatMul", [g.op("Transpose", [pooled], perm=[1, 0]),
                           g.const(selector(WIDTH, {token: token for token in TONE_IDS}))])
    # The threshold grows with the window: a two-frame tone normalises to about sqrt(n / 16)
    # over n valid mel frames, while the edges of a tone and its leakage stay near 1 to 2.
    scaled = g.times(g.op("Sqrt", [g.times(g.op("Relu", [g.reshape(length, [1, 1])]), 1.0 / 16)]), SCALE)
    threshold = g.plus(g.op("Relu", [g.plus(scaled, -THRESHOLD)]), THRESHOLD)
    spread = g.reshape(g.op("MatMul", [threshold, g.const(np.ones((1, frames * WIDTH)))]), [frames, WIDTH])
    rows = g.op("Relu", [g.op("Sub", [rows, spread])])
    g.output(channel_major(g, rows, frames, WIDTH), "encoder", [1, WIDTH, frames])
    # int32 outputs round to nearest: (n - 3.5) / 8 rounds to n / 8 truncated.
    g.output(g.times(g.plus(length, -3.5), 0.125), "encoder_length", [1], "int32")
    g.write(folder, rename)


def decoder(folder, rename=None):
    g = Graph()
    targets = g.input("targets", [1, 1], "int32")
    target_length = g.input("target_length", [1], "int32")
    h_in = g.input("h_in", [2, 1, HIDDEN])
    c_in = g.input("c_in", [2, 1, HIDDEN])
    label = g.op("Add", [g.scalar_row(targets, HIDDEN), g.times(g.scalar_row(target_length, HIDDEN), 0.0)])
    g.output(g.reshape(label, [1, HIDDEN, 1]), "decoder", [1, HIDDEN, 1])
    layer = g.reshape(label, [1, 1, HIDDEN])
    g.output(g.plus(h_in, 1.0), "h_out", [2, 1, HIDDEN])
    g.output(g.op("Add", [g.op("Concat", [layer, layer], axis=0), g.times(c_in, 0.0)]), "c_out", [2, 1, HIDDEN])
    g.write(folder, rename)


def joint(folder, greedy=False, prob=True, rename=None):
    g = Graph()
    step = g.input("encoder_step", [1, WIDTH, 1])
    decoder_step = g.input("decoder_step", [1, HIDDEN, 1])
    frame = g.reshape(step, [1, WIDTH])
    last = first_value(g, decoder_step, HIDDEN)
    if greedy:
        scores = g.op("Add", [frame, g.times(g.scalar_row(last, WIDTH), 0.0)])
        blank = g.const([[0.1]])
    else:
        scores = suppressed_scores(g, frame, last, WIDTH)
        # While the last token's own channel is lit its tone is still playing: blank.
        ids = np.arange(WIDTH, dtype=np.float32).reshape(1, WIDTH)
        same = g.near(g.op("Sub", [g.scalar_row(last, WIDTH), g.const(ids)]))
        lit = g.op("MatMul", [g.op("Mul", [frame, same]), g.const(np.ones((WIDTH, 1)))])
        blank = g.plus(g.times(lit, 1000.0), 0.1)
    logits = g.op("Concat", [scores, blank], axis=1)
    choice = g.op("ArgMax", [logits], axis=1, keepdims=1)
    g.output(g.reshape(choice, [1, 1, 1]), "token_id", [1, 1, 1], "int32")
    if prob:
        g.output(g.plus(g.times(last, 0.0), PROB), "token_prob", [1, 1])
    g.write(folder, rename)


def streaming_name(chunk, right, int8):
    return "parakeet_unified_encoder_streaming_70_%d_%d%s.mlmodelc" % (chunk, right, "_int8" if int8 else "")


def mask(n):
    k = np.arange(n)
    total = np.zeros(n)
    for h in range(1, 80):
        total += np.cos(2 * np.pi * 100 * h * k / RATE + np.pi * h * h / 79)
    return total


def normalised(x, valid):
    frames = log_mel(MEL_PARAMS, x)[:len(x) // 160 + 1]
    out = np.zeros_like(frames)
    count = min(frames.shape[0], valid // 160)
    if count >= 1:
        v = frames[:count]
        mean = v.mean(axis=0)
        deviation = np.sqrt(((v - mean) ** 2).sum(axis=0) / (count - 1 if count > 1 else 1)) + 1e-5
        out[:count] = (v - mean) / deviation
    return out.T.astype(np.float32)  # bin-major


def mel_references(out):
    folder = os.path.join(out, "mel")
    os.makedirs(folder)
    rng = np.random.default_rng(20261216)
    listing = {}
    # name, window samples, valid samples
    for name, size, valid in [("window5120", 5120, 5120), ("window33280", 33280, 20000), ("window10240", 10240, 3300)]:
        n = np.arange(valid)
        x = np.zeros(size)
        x[:valid] = (0.3 * np.sin(2 * np.pi * 700 * n / RATE) + 0.2 * np.sin(2 * np.pi * 3100 * n / RATE) *
                     (n > valid // 2) + 0.05 * rng.standard_normal(valid))
        x = x.astype(np.float32)
        x.tofile(os.path.join(folder, name + ".window.f32"))
        features = normalised(x.astype(np.float64), valid)
        features.tofile(os.path.join(folder, name + ".f32"))
        listing[name] = {"size": size, "valid": valid, "frames": int(features.shape[1])}
    write_json(os.path.join(folder, "references.json"), listing)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    model_set = os.path.join(out, "set")
    variants = os.path.join(out, "variants")
    os.makedirs(variants)
    for chunk, right in PRESETS:
        samples = (70 + chunk + right) * 1280
        encoder(os.path.join(model_set, streaming_name(chunk, right, True)), samples)
        shutil.copytree(os.path.join(model_set, streaming_name(chunk, right, True)),
                        os.path.join(model_set, streaming_name(chunk, right, False)))
    encoder(os.path.join(model_set, "parakeet_unified_encoder_int8.mlmodelc"), OFFLINE_SAMPLES)
    shutil.copytree(os.path.join(model_set, "parakeet_unified_encoder_int8.mlmodelc"),
                    os.path.join(model_set, "parakeet_unified_encoder.mlmodelc"))
    decoder(os.path.join(model_set, "parakeet_unified_decoder.mlmodelc"))
    joint(os.path.join(model_set, "parakeet_unified_joint_decision_single_step.mlmodelc"))
    write_json(os.path.join(model_set, "vocab.json"), vocabulary({}))
    # The letters of the CTC tone code, except that the tone of "t" reads "x": a word the CTC
    # model hears as its term comes out misspelt, for the rescoring to mend.
    letters = vocabulary({})
    letters.update({str(i): piece for i, piece in LETTER_IDS.items()})
    letters[str(25 * (2 + ord("t") - ord("a")))] = "x"
    write_json(os.path.join(out, "variants", "vocab_letters.json"), letters)

    joint(os.path.join(variants, "joint_no_prob.mlmodelc"), prob=False)
    joint(os.path.join(variants, "joint_greedy.mlmodelc"), greedy=True)
    joint(os.path.join(variants, "joint_no_token.mlmodelc"), rename={"token_id": "token"})
    decoder(os.path.join(variants, "decoder_no_h.mlmodelc"), rename={"h_out": "hidden"})
    encoder(os.path.join(variants, "encoder_no_output.mlmodelc"), (70 + 2 + 2) * 1280, rename={"encoder": "encoded"})
    broken = os.path.join(variants, "encoder_broken.mlmodelc")
    os.makedirs(broken)
    with open(os.path.join(broken, "model.onnx"), "wb") as f:
        f.write(b"not a network")

    mel_references(out)
    write_json(os.path.join(out, "models.json"),
               {"tones": [{"token": t, "hz": 10 * t, "band": BANDS[t]} for t in TONE_IDS], "missingId": MISSING_ID,
                "presets": [[70, c, r] for c, r in PRESETS], "threshold": THRESHOLD, "prob": PROB,
                "maskHarmonics": 79})


if __name__ == "__main__":
    main(sys.argv[1])
