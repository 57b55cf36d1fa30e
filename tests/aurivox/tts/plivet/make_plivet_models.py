#!/usr/bin/python3
"""Writes tiny stand-ins for the Plivet models of both variants, with the feature names, shapes
and element types the synthesizer exchanges with the real ones, and numpy references of the
seeded latent frames.

usage: make_plivet_models.py OUTPUT_FOLDER

For token ids x (the encoder sees them as floats) and channel c:
- encoder "m_p" [1, C, 512] = 0.0001 x + 0.001 c, "logs_p" [1, C, 512] = -0.5 - 0.001 c,
  "logw" [1, 1, 512] = ln(max(x / 10 - 0.001, 0)), so a token x lasts ceil(x / 10) frames at
  speed 1 (0 frames for the blank 0);
- synthesizer of bucket B "audio" [1, 256 B]: sample k of frame f is 0.1 z_p[k mod C, f] times
  the frame's mask.
Folders written:
- "micro/" and "nano/" (C = 192 and 128): "encoder.mlmodelc" and "synthesizer_f<B>.mlmodelc" for
  the eight buckets; nano's "audio" is described as float16;
- "faulty/": encoders that break one rule each (see FAULTY), a synthesizer whose audio has 1,000
  samples whatever the bucket, and "broken.mlmodelc";
- "references.json": Gaussian draws and latent frames for fixed seeds.
"""
import json
import os
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_bundle  # noqa: E402

TOKENS = 512
HOP = 256
BUCKETS = [256, 384, 512, 640, 768, 896, 1024, 2048]
CHANNELS = {"micro": 192, "nano": 128}

value = make_test_models.tensor
fixed = make_test_models.fixed_feature


def out(name, data_type="float32"):
    return {"name": name, "dataType": data_type}


class Graph(make_test_models.Graph):
    def unsqueeze(self, x, axis):
        return self.op("Unsqueeze", [x, self.ints([axis])])


def encoder(folder, channels, fault=None):
    g = Graph()
    x = g.unsqueeze("tokens", 1)  # [1, 1, 512]
    x = g.op("Add", [x, g.op("Mul", ["x_mask", g.const([0.0])])])
    prior_size = TOKENS if fault != "short" else TOKENS // 2
    x_prior = x if fault != "short" else g.op("MatMul", [x, g.const(np.eye(TOKENS, prior_size))])
    column = g.op("Transpose", [x_prior], perm=[0, 2, 1])  # [1, P, 1]
    # The runtime multiplies a network value by a constant only on the constant's right, and
    # adds constants of the full shape: priors are made as [1, P, C] and turned.
    channel = np.tile(np.arange(channels, dtype=np.float32), (prior_size, 1)).reshape(1, prior_size, channels)
    mean = g.op("Add", [g.op("MatMul", [column, g.const(np.full((1, channels), 0.0001))]), g.const(0.001 * channel)])
    g.op("Transpose", [mean], "m_p", perm=[0, 2, 1])
    deviation = g.op("Add", [g.op("MatMul", [column, g.const(np.zeros((1, channels)))]), g.const(-0.5 - 0.001 * channel)])
    g.op("Transpose", [deviation], "logs_p", perm=[0, 2, 1])
    outputs = [value("m_p", [1, channels, prior_size]), value("logs_p", [1, channels, prior_size])]
    described = [out("m_p"), out("logs_p")]
    if fault != "no_logw":
        g.op("Log", [g.op("Relu", [g.op("Sub", [g.op("Mul", [x, g.const([0.1])]), g.const([0.001])])])], "logw")
        outputs.append(value("logw", [1, 1, TOKENS]))
        described.append(out("logw", "int32" if fault == "int_logw" else "float32"))
    write_bundle(folder, g.nodes, [value("tokens", [1, TOKENS]), value("x_mask", [1, 1, TOKENS])], outputs, g.inits,
                 {"inputs": [fixed("tokens", "int32", [1, TOKENS]), fixed("x_mask", "float32", [1, 1, TOKENS])],
                  "outputs": described})


def selection(channels):
    s = np.zeros((channels, HOP), dtype=np.float32)
    for k in range(HOP):
        s[k % channels, k] = 0.1
    return s


def synthesizer(folder, channels, bucket, audio_type="float32", samples=None):
    g = Graph()
    frames = g.op("Transpose", ["z_p"], perm=[0, 2, 1])  # [1, B, C]
    mask = g.op("MatMul", [g.op("Transpose", ["y_mask"], perm=[0, 2, 1]), g.const(np.ones((1, channels)))])
    audio = g.op("MatMul", [g.op("Mul", [frames, mask]), g.const(selection(channels))])  # [1, B, 256]
    if samples is None:
        g.op("Reshape", [audio, g.ints([1, -1])], "audio")
        shape = [1, bucket * HOP]
    else:
        g.op("Mul", [audio, g.const([0.0])])
        g.op("MatMul", [g.op("Reshape", ["y_mask", g.ints([1, -1])]), g.const(np.full((bucket, samples), 0.001))],
             "audio")
        shape = [1, samples]
    write_bundle(folder, g.nodes, [value("z_p", [1, channels, bucket]), value("y_mask", [1, 1, bucket])],
                 [value("audio", shape)], g.inits,
                 {"inputs": [fixed("z_p", "float32", [1, channels, bucket]), fixed("y_mask", "float32", [1, 1, bucket])],
                  "outputs": [out("audio", audio_type)]})


FAULTY = {
    "encoder_int_logw.mlmodelc": lambda f: encoder(f, 192, "int_logw"),
    "encoder_no_logw.mlmodelc": lambda f: encoder(f, 192, "no_logw"),
    "encoder_short_priors.mlmodelc": lambda f: encoder(f, 192, "short"),
    "synthesizer_1000_samples.mlmodelc": lambda f: synthesizer(f, 192, 256, samples=1000),
}


# --- numpy references ---------------------------------------------------------------------

MASK = (1 << 64) - 1
GAMMA = 0x9E3779B97F4A7C15


def mix(x):
    x = ((x ^ (x >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    return ((x ^ (x >> 27)) * 0x94D049BB133111EB) & MASK


def gaussians(seed, count):
    state = seed if seed != 0 else GAMMA
    out = []
    while len(out) < count:
        u1 = np.float32((mix((state + GAMMA) & MASK) >> 40) + 1) / np.float32(16777216.0)
        u2 = np.float32((mix((state + 2 * GAMMA) & MASK) >> 40) + 1) / np.float32(16777216.0)
        state = (state + 2 * GAMMA) & MASK
        r = np.sqrt(np.float32(-2.0) * np.log(u1))
        theta = u2 * np.float32(6.283185)
        out += [np.float32(r * np.cos(theta)), np.float32(r * np.sin(theta))]
    return np.array(out[:count], dtype=np.float32)


def durations(tokens, speed):
    with np.errstate(divide="ignore"):
        logw = np.log(np.maximum(np.asarray(tokens, dtype=np.float32) * np.float32(0.1) - np.float32(0.001), 0))
    d = np.ceil(np.float32(1.0 / speed) * np.exp(logw))
    return [max(int(v), 0) for v in d]


def latent(tokens, channels, noise_scale, speed, seed):
    """The real latent frames, [T, C] (frame-major), of a token list."""
    counts = durations(tokens, speed)
    total = sum(counts)
    noise = gaussians(seed, total * channels).reshape(total, channels)
    c = np.arange(channels, dtype=np.float32)
    frames = []
    for j, x in enumerate(tokens):
        mean = np.float32(0.0001) * np.float32(x) + np.float32(0.001) * c
        deviation = np.exp(np.float32(-0.5) - np.float32(0.001) * c)
        for _ in range(counts[j]):
            frames.append(mean + np.float32(noise_scale) * (noise[len(frames)] * deviation))
    return np.array(frames, dtype=np.float32)


def references():
    case = {"variant": "micro", "tokens": [0, 30, 0, 12, 0, 55, 0, 7], "noiseScale": 0.667, "speed": 1.0, "seed": 42}
    z = latent(case["tokens"], CHANNELS["micro"], case["noiseScale"], case["speed"], case["seed"])
    case["frames"] = int(z.shape[0])
    case["latent"] = [float(v) for v in z.reshape(-1)]
    return {
        "gaussians": {str(seed): [float(v) for v in gaussians(seed, 9)] for seed in (0, 42, MASK)},
        "latent": case,
    }


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    for variant, channels in CHANNELS.items():
        folder = os.path.join(out, variant)
        encoder(os.path.join(folder, "encoder.mlmodelc"), channels)
        for bucket in BUCKETS:
            synthesizer(os.path.join(folder, "synthesizer_f%d.mlmodelc" % bucket), channels, bucket,
                        "float16" if variant == "nano" else "float32")
    faulty = os.path.join(out, "faulty")
    for name, make in FAULTY.items():
        make(os.path.join(faulty, name))
    make_test_models.write_broken_bundle(os.path.join(faulty, "broken.mlmodelc"))
    with open(os.path.join(out, "references.json"), "w") as f:
        json.dump(references(), f)


if __name__ == "__main__":
    main()
