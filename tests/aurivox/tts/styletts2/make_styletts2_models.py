#!/usr/bin/python3
"""Writes tiny stand-ins for the StyleTTS 2 stage models, with the feature names, element types
and length axes the synthesizer exchanges with the real ones, and numpy references of the
engine's noise, schedule and reference mel.

usage: make_styletts2_models.py OUTPUT_FOLDER

The stages compute in floats; what they compute is scripted so tests can predict the waveform.
For token ids x, a reference mel of mean r, weights w = [1] * 128 + [2] * 128:
- text encoder "t_en" [1, 2, N]: x in both channels;
- BERT (one per length T) "bert_dur" [1, T, 3] = (x * mask, mask, 1), "d_en" [1, 2, T] = x * mask;
- reference encoder "ref_s" = r * w;
- sampler (one per T) "s_pred" = sigma * w, sigma = mean(noise_init) + sum_b (b + 1) mean(aux_b)
  + 0.001 sum(ids) + 0.1 N + 0.01 T (read off the embedding's three channels);
- duration predictor "d" [1, N, 3] = x and "duration_logits" [1, N, 16] = 30 (x - j - 0.5), so
  token i lasts min(max(x_i, 1), 16) frames;
- F0/N/harmonic source: "F0_pred" [1, 2F] the mean of en per half frame, "N_pred" [1, 2F] the
  mean of s, "har_source" [1, 1, 300 F] the mean of en per sample;
- decoder pre "x_pre" [1, 512, 2F] = mean(asr) + 10 n + mean(ref);
- decoder upsample "waveform" [1, 300 F] = x_pre's mean per sample + 100 har.
So sample k of frame t (token j of frame max(t - 1, 0)) is 101 x_j + mean(ref128) + 10 mean(s128).
Folders written:
- "repo/": the eight default bundles and the six bucket bundles under the engine's file names;
- "wide/styletts2/": the same set with "t_en" and "asr" of 512 channels and "d" and "en" of 640, as
  wide as the real engine's, for the benchmark of the host's work between the stages;
- "faulty/": bundles that break one rule each (see FAULTY below), and "broken.mlmodelc";
- "references.json": the noise, schedule and mel references.
"""
import json
import os
import shutil
import subprocess
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_bundle  # noqa: E402

TEXT_CHANNELS = 2
BERT_CHANNELS = 3
DEN_CHANNELS = 2
PRED_CHANNELS = 3
# The real engine's widths of the arrays the host spreads over frames.
WIDE_TEXT_CHANNELS = 512
WIDE_PRED_CHANNELS = 640
BINS = 16
HOP = 300
DECODER_CHANNELS = 512
BUCKETS = [57, 64, 128, 256]
STYLE = np.array([1.0] * 128 + [2.0] * 128).reshape(1, 256)


value = make_test_models.tensor
ranged = make_test_models.ranged_feature
fixed = make_test_models.fixed_feature


def out(name, data_type="float32"):
    return {"name": name, "dataType": data_type}


TOKENS = [[1, 1], [1, 512]]
FRAMES = [1, 8192]


class Graph(make_test_models.Graph):
    def unsqueeze(self, x, axis):
        return self.op("Unsqueeze", [x, self.ints([axis])])

    def reshape(self, x, shape, output=None):
        return self.op("Reshape", [x, self.ints(shape)], output)

    def transpose(self, x, perm, output=None):
        return self.op("Transpose", [x], output, perm=perm)

    # [1, k] times a constant column: [1, 1].
    def weighted(self, x, weights):
        return self.op("MatMul", [x, self.const(np.asarray(weights, dtype=np.float32).reshape(-1, 1))])

    # [1, c, n] averaged over its channels: [1, n, 1].
    def channel_mean(self, x, channels):
        return self.op("MatMul", [self.transpose(x, [0, 2, 1]), self.const(np.ones((channels, 1)) / channels)])

    # [1, n, 1] spread over `width` channels: [1, n, width].
    def spread(self, x, width):
        return self.op("MatMul", [x, self.const(np.ones((1, width)))])

    def zero(self, x):
        return self.op("Mul", [x, self.const([0.0])])

    # x [1, n, 1] plus a [1, 1] value in every row. The runtime cannot broadcast one network value
    # over another, so the value is spread by a product with ones first.
    def plus(self, x, scalar):
        ones = self.op("Add", [self.zero(x), self.const([1.0])])
        return self.op("Add", [x, self.op("MatMul", [ones, self.reshape(scalar, [1, 1, 1])])])

    # The same for x [1, n].
    def plus_flat(self, x, scalar):
        return self.reshape(self.plus(self.unsqueeze(x, 2), scalar), [1, -1])


def text_encoder(folder, channels=TEXT_CHANNELS):
    g = Graph()
    length = g.zero(g.reshape("input_lengths", [1, 1]))
    x = g.plus_flat(g.op("Add", ["tokens", g.zero("text_mask")]), length)
    g.transpose(g.spread(g.unsqueeze(x, 2), channels), [0, 2, 1], "t_en")
    write_bundle(folder, g.nodes, [value("tokens", [1, "n"]), value("input_lengths", [1]), value("text_mask", [1, "n"])],
                 [value("t_en", [1, channels, "n"])], g.inits,
                 {"inputs": [ranged("tokens", "int32", TOKENS), fixed("input_lengths", "int32", [1]),
                             ranged("text_mask", "float32", TOKENS)],
                  "outputs": [out("t_en", "float16")]})


def bert(folder, t, fault=None):
    g = Graph()
    xm = g.op("Mul", ["tokens", "attention_mask"])
    ids = g.op("MatMul", [g.unsqueeze(xm, 2), g.const([[1.0, 0.0, 0.0]])])
    mask = g.op("MatMul", [g.unsqueeze("attention_mask", 2), g.const([[0.0, 1.0, 0.0]])])
    g.op("Add", [g.op("Add", [ids, mask]), g.const([0.0, 0.0, 1.0])], "bert_dur")
    spread = g.spread(g.unsqueeze(xm, 2), DEN_CHANNELS)
    outputs = [value("bert_dur", [1, t, BERT_CHANNELS])]
    if fault == "flat":
        g.reshape(g.transpose(spread, [0, 2, 1]), [DEN_CHANNELS, t], "d_en")
        outputs.append(value("d_en", [DEN_CHANNELS, t]))
    elif fault == "transposed":
        g.op("Identity", [spread], "d_en")
        outputs.append(value("d_en", [1, t, DEN_CHANNELS]))
    else:
        g.transpose(spread, [0, 2, 1], "d_en")
        outputs.append(value("d_en", [1, DEN_CHANNELS, t]))
    described = [out("bert_dur"), out("d_en", "float16")]
    if fault == "three":
        g.op("Identity", [xm], "e_extra")
        outputs.append(value("e_extra", [1, t]))
        described.append(out("e_extra"))
    write_bundle(folder, g.nodes, [value("tokens", [1, t]), value("attention_mask", [1, t])], outputs, g.inits,
                 {"inputs": [fixed("tokens", "int32", [1, t]), fixed("attention_mask", "int32", [1, t])],
                  "outputs": described})


def ref_encoder(folder):
    g = Graph()
    mean = g.reshape(g.op("GlobalAveragePool", ["mel"]), [1, 1])
    g.op("MatMul", [mean, g.const(STYLE)], "ref_s")
    write_bundle(folder, g.nodes, [value("mel", [1, 1, 80, "m"])], [value("ref_s", [1, 256])], g.inits,
                 {"inputs": [ranged("mel", "float32", [[1, 1], [1, 1], [80, 80], [1, None]])],
                  "outputs": [out("ref_s")]})


def sampler(folder, t):
    g = Graph()
    initial = g.weighted(g.reshape("noise_init", [1, 256]), np.ones(256) / 256)
    blocks = g.op("MatMul", [g.reshape("noises_aux", [4, 256]), g.const(np.ones((256, 1)) / 256)])
    aux = g.weighted(g.transpose(blocks, [1, 0]), [1.0, 2.0, 3.0, 4.0])
    embedding = g.weighted(g.reshape("embedding", [1, t * BERT_CHANNELS]), np.tile([0.001, 0.1, 0.01], t))
    features = g.weighted("features", np.zeros(256))
    sigma = g.op("Add", [g.op("Add", [initial, aux]), g.op("Add", [embedding, features])])
    g.op("MatMul", [sigma, g.const(STYLE)], "s_pred")
    write_bundle(folder, g.nodes,
                 [value("noise_init", [1, 1, 256]), value("noises_aux", [4, 1, 1, 256]),
                  value("embedding", [1, t, BERT_CHANNELS]), value("features", [1, 256])],
                 [value("s_pred", [1, 256])], g.inits,
                 {"inputs": [fixed("noise_init", "float32", [1, 1, 256]), fixed("noises_aux", "float32", [4, 1, 1, 256]),
                             fixed("embedding", "float32", [1, t, BERT_CHANNELS]), fixed("features", "float32", [1, 256])],
                  "outputs": [out("s_pred")]})


def duration_predictor(folder, fault=None, channels=PRED_CHANNELS):
    g = Graph()
    masked = g.op("Add", [g.channel_mean("d_en", DEN_CHANNELS), g.zero(g.unsqueeze("text_mask", 2))])
    x = g.plus(masked, g.weighted("s", np.zeros(128)))
    outputs, described = [], []
    if fault != "one":
        g.spread(x, channels)
        g.op("Identity", [g.nodes[-1].output[0]], "d")
        outputs.append(value("d", [1, "n", channels]))
        described.append(out("d"))
    logits = g.op("Mul", [g.op("Sub", [g.spread(x, BINS), g.const(np.arange(BINS) + 0.5)]), g.const([30.0])])
    if fault == "flat":
        g.reshape(logits, [-1, BINS], "duration_logits")
        outputs.append(value("duration_logits", ["n", BINS]))
    else:
        g.op("Identity", [logits], "duration_logits")
        outputs.append(value("duration_logits", [1, "n", BINS]))
    described.append(out("duration_logits"))
    write_bundle(folder, g.nodes,
                 [value("d_en", [1, DEN_CHANNELS, "n"]), value("s", [1, 128]), value("text_mask", [1, "n"])],
                 outputs, g.inits,
                 {"inputs": [ranged("d_en", "float32", [[1, 1], [DEN_CHANNELS, DEN_CHANNELS], [1, 512]]),
                             fixed("s", "float32", [1, 128]), ranged("text_mask", "float32", TOKENS)],
                  "outputs": described})


def f0n_har_source(folder, fault=None, channels=PRED_CHANNELS):
    g = Graph()
    e = g.channel_mean("en", channels)
    style = g.weighted("s", np.ones(128) / 128)
    g.reshape(g.spread(e, 2), [1, -1], "F0_pred")
    g.reshape(g.spread(g.plus(g.zero(e), style), 2), [1, -1], "N_pred")
    outputs = [value("F0_pred", [1, "f2"]), value("N_pred", [1, "f2"])]
    described = [out("F0_pred"), out("N_pred")]
    if fault != "two":
        g.reshape(g.spread(e, HOP), [1, 1, -1], "har_source")
        outputs.append(value("har_source", [1, 1, "s"]))
        described.append(out("har_source"))
    write_bundle(folder, g.nodes, [value("en", [1, channels, "f"]), value("s", [1, 128])], outputs, g.inits,
                 {"inputs": [ranged("en", "float32", [[1, 1], [channels, channels], FRAMES]),
                             fixed("s", "float32", [1, 128])],
                  "outputs": described})


def decoder_pre(folder, channels=TEXT_CHANNELS):
    g = Graph()
    asr = g.reshape(g.spread(g.channel_mean("asr", channels), 2), [1, -1])
    ref = g.weighted("ref", np.ones(128) / 128)
    level = g.plus_flat(g.op("Add", [g.op("Add", [asr, g.op("Mul", ["n_pred", g.const([10.0])])]), g.zero("f0_pred")]),
                        ref)
    g.transpose(g.spread(g.unsqueeze(level, 2), DECODER_CHANNELS), [0, 2, 1], "x_pre")
    write_bundle(folder, g.nodes,
                 [value("asr", [1, channels, "f"]), value("f0_pred", [1, "f2"]), value("n_pred", [1, "f2"]),
                  value("ref", [1, 128])],
                 [value("x_pre", [1, DECODER_CHANNELS, "f2"])], g.inits,
                 {"inputs": [ranged("asr", "float32", [[1, 1], [channels, channels], FRAMES]),
                             ranged("f0_pred", "float32", [[1, 1], [1, 2 * FRAMES[1]]]),
                             ranged("n_pred", "float32", [[1, 1], [1, 2 * FRAMES[1]]]), fixed("ref", "float32", [1, 128])],
                  "outputs": [out("x_pre")]})


def decoder_upsample(folder, samples=None):
    g = Graph()
    mean = g.channel_mean("x_pre", DECODER_CHANNELS)
    ref = g.zero(g.weighted("ref", np.ones(128)))
    if samples is None:
        level = g.reshape(g.spread(mean, HOP // 2), [1, -1])
        har = g.op("Mul", [g.reshape("har_source", [1, -1]), g.const([100.0])])
        g.plus_flat(g.op("Add", [level, har]), ref)
        g.op("Identity", [g.nodes[-1].output[0]], "waveform")
        shape = [1, "s"]
    else:
        whole = g.reshape(g.op("GlobalAveragePool", [g.reshape(mean, [1, 1, -1, 1])]), [1, 1])
        har = g.zero(g.reshape(g.op("GlobalAveragePool", ["har_source"]), [1, 1]))
        level = g.op("Add", [g.op("Add", [whole, har]), ref])
        g.op("MatMul", [level, g.const(np.ones((1, samples)))], "waveform")
        shape = [1, samples]
    write_bundle(folder, g.nodes,
                 [value("x_pre", [1, DECODER_CHANNELS, "f2"]), value("ref", [1, 128]), value("har_source", [1, 1, "s"])],
                 [value("waveform", shape)], g.inits,
                 {"inputs": [ranged("x_pre", "float32", [[1, 1], [DECODER_CHANNELS, DECODER_CHANNELS], [2, 2 * FRAMES[1]]]),
                             fixed("ref", "float32", [1, 128]),
                             ranged("har_source", "float32", [[1, 1], [1, 1], [1, HOP * FRAMES[1]]])],
                  "outputs": [out("waveform")]})


def write_repo(folder, text_channels=TEXT_CHANNELS, pred_channels=PRED_CHANNELS):
    text_encoder(os.path.join(folder, "text_encoder_fp16.mlmodelc"), text_channels)
    ref_encoder(os.path.join(folder, "ref_encoder_fp16.mlmodelc"))
    duration_predictor(os.path.join(folder, "duration_predictor_fp16.mlmodelc"), channels=pred_channels)
    f0n_har_source(os.path.join(folder, "fused_f0n_har_source.mlmodelc"), channels=pred_channels)
    decoder_pre(os.path.join(folder, "decoder_pre_fp16.mlmodelc"), text_channels)
    decoder_upsample(os.path.join(folder, "decoder_upsample_fp16.mlmodelc"))
    for t in BUCKETS:
        suffix = "" if t == 57 else "_t%d" % t
        bert(os.path.join(folder, "bert_fp16%s.mlmodelc" % suffix), t)
        sampler(os.path.join(folder, "fused_diffusion_sampler_fp16%s.mlmodelc" % suffix), t)


# Each faulty bundle stands in for the default file of its stage.
FAULTY = {
    "bert_flat_den.mlmodelc": lambda f: bert(f, 57, "flat"),
    "bert_transposed_den.mlmodelc": lambda f: bert(f, 57, "transposed"),
    "bert_three_outputs.mlmodelc": lambda f: bert(f, 57, "three"),
    "duration_one_output.mlmodelc": lambda f: duration_predictor(f, "one"),
    "duration_flat_logits.mlmodelc": lambda f: duration_predictor(f, "flat"),
    "f0n_two_outputs.mlmodelc": lambda f: f0n_har_source(f, "two"),
    "upsample_50.mlmodelc": lambda f: decoder_upsample(f, 50),
    "upsample_51.mlmodelc": lambda f: decoder_upsample(f, 51),
}


# --- numpy references ---------------------------------------------------------------------

MASK = (1 << 64) - 1


def splitmix(seed, count):
    state = seed if seed != 0 else 0xdeadbeefcafebabe
    out = []
    for _ in range(count):
        state = (state + 0x9e3779b97f4a7c15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xbf58476d1ce4e5b9) & MASK
        z = ((z ^ (z >> 27)) * 0x94d049bb133111eb) & MASK
        out.append(z ^ (z >> 31))
    return out


def gaussians(seed, count):
    raw = np.array(splitmix(seed, 2 * count), dtype=np.uint64)
    u = (raw >> np.uint64(11)).astype(np.float64) * 2.0 ** -53
    u[u == 0] = np.finfo(np.float64).tiny
    u1, u2 = u[0::2], u[1::2]
    return (np.sqrt(-2.0 * np.log(u1)) * np.cos(2.0 * np.pi * u2)).astype(np.float32)


def karras(steps, smin, smax, rho):
    a, b = smax ** (1 / rho), smin ** (1 / rho)
    ramp = np.arange(steps) / (steps - 1)
    return list((a + ramp * (b - a)) ** rho) + [0.0]


def reflect_pad(x, p):
    n = len(x)
    if p == 0:
        return x
    if n == 0:
        return np.zeros(2 * p, dtype=np.float32)
    left = [x[min(k, n - 1)] for k in range(p, 0, -1)]
    right = [x[max(n - 2 - k, 0)] for k in range(p)]
    return np.concatenate([np.array(left, dtype=np.float32), x, np.array(right, dtype=np.float32)])


def window(win, nfft):
    w = np.zeros(nfft, dtype=np.float32)
    i = np.arange(win, dtype=np.float32)
    w[(nfft - win) // 2:(nfft - win) // 2 + win] = 0.5 * (1 - np.cos(np.float32(2 * np.pi) / np.float32(win) * i))
    return w


def filterbank(nmels, nfft, rate):
    f = np.arange(nfft // 2 + 1, dtype=np.float32) * np.float32(rate / nfft)
    mel = lambda hz: 2595.0 * np.log10(1.0 + hz / 700.0)  # noqa: E731
    points = mel(0.0) + (mel(rate / 2.0) - mel(0.0)) * np.arange(nmels + 2) / (nmels + 1)
    hz = (700.0 * (10 ** (points / 2595.0) - 1)).astype(np.float32)
    bank = np.zeros((nmels, len(f)), dtype=np.float32)
    for m in range(nmels):
        lo, c, up = hz[m], hz[m + 1], hz[m + 2]
        rising = (f - lo) / (c - lo) if c > lo else np.zeros_like(f)
        falling = (up - f) / (up - c) if up > c else np.zeros_like(f)
        weights = np.where(f <= c, rising, falling)
        weights[(f < lo) | (f > up)] = 0
        bank[m] = np.maximum(weights, 0)
    return bank


def log_mel(signal):
    x = reflect_pad(np.asarray(signal, dtype=np.float32), 1024)
    frames = (len(x) - 2048) // 300 + 1 if len(x) >= 2048 else 0
    w = window(1200, 2048).astype(np.float64)
    bank = filterbank(80, 2048, 16000).astype(np.float64)
    mel = np.zeros((80, frames))
    for j in range(frames):
        spectrum = np.fft.rfft(x[j * 300:j * 300 + 2048].astype(np.float64) * w)
        power = spectrum.real ** 2 + spectrum.imag ** 2
        mel[:, j] = (np.log(1e-5 + bank @ power) + 4.0) / 4.0
    return frames, mel


def speech(folder):
    """A spoken phrase (espeak-ng, resampled to 24 kHz 16-bit by sox) and its samples."""
    raw = os.path.join(folder, "speech_raw.wav")
    path = os.path.join(folder, "speech.wav")
    subprocess.run(["espeak-ng", "-w", raw, "reference voices sound like this"], check=True)
    subprocess.run(["sox", "-v", "0.5", raw, "-r", "24000", "-c", "1", "-b", "16", path], check=True)
    os.remove(raw)
    with wave.open(path) as audio:
        data = np.frombuffer(audio.readframes(audio.getnframes()), dtype="<i2")
    return data.astype(np.float32) / 32768.0


def references(folder):
    rng = np.random.default_rng(7)
    signals = {
        "second": (0.3 * np.sin(2 * np.pi * 440 * np.arange(24000) / 24000) + 0.05 * rng.standard_normal(24000)),
        "hop": rng.standard_normal(300) * 0.2,
        "short": rng.standard_normal(299) * 0.2,
        "empty": np.zeros(0),
    }
    mels = {}
    for name, signal in signals.items():
        signal = signal.astype(np.float32)
        frames, mel = log_mel(signal)
        mels[name] = {"signal": signal.tolist(), "frames": frames, "mel": mel.reshape(-1).tolist()}
    spoken = speech(folder)
    frames, mel = log_mel(spoken)
    mels["speech"] = {"file": "speech.wav", "frames": frames, "mel": mel.reshape(-1).tolist()}
    bank = filterbank(80, 2048, 16000)
    noise = {}
    for seed in (0, 0xdeadbeefcafebabe, 42):
        noise[str(seed)] = {"raw": [str(v) for v in splitmix(seed, 8)], "gaussians": gaussians(seed, 1280).tolist()}
    return {
        "noise": noise,
        "karras": {"five": karras(5, 0.0001, 3.0, 9.0), "two": karras(2, 0.0001, 3.0, 9.0)},
        "mel": mels,
        "window": window(1200, 2048).tolist(),
        "filterbank": {"first": bank[0].tolist(), "last": bank[79].tolist()},
    }


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    write_repo(os.path.join(out, "repo"))
    write_repo(os.path.join(out, "wide", "styletts2"), WIDE_TEXT_CHANNELS, WIDE_PRED_CHANNELS)
    faulty = os.path.join(out, "faulty")
    for name, make in FAULTY.items():
        make(os.path.join(faulty, name))
    make_test_models.write_broken_bundle(os.path.join(faulty, "broken.mlmodelc"))
    with open(os.path.join(out, "references.json"), "w") as f:
        json.dump(references(out), f)


if __name__ == "__main__":
    main()
