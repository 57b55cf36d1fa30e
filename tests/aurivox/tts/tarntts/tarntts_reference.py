#!/usr/bin/python3
"""numpy references of the TarnTTS prompt analysis, the seeded noise and a whole synthesis over the
stand-in models of make_tarntts_models.py, for the tests to compare against.

usage: tarntts_reference.py REQUEST.json OUTPUT_FOLDER

REQUEST.json holds lists of cases, each with a "name":
- "mel": {"audio": <file of float32 samples>} -> <name>.mel.f32, the frames (T x 100, row-major);
- "pad": {"audio": ...} -> <name>.pad.f32, the reflect-padded signal;
- "noise": {"seed": <decimal text>, "count": n} -> <name>.noise.f32;
- "synth": {"audio": ..., "prompt_ids": [...], "text_ids": [...], "speed": s, "seed": <decimal text>}
  -> <name>.json ({"P", "G", "F", "B", "raised"} or {"error": <text>}), and <name>.samples.f32,
  <name>.x.f32 (the state before each step and after the last, 5 x F x 100) and <name>.v.f32 (the
  four velocities, 4 x F x 100).
The analysis runs in double precision as the engine's description gives it; the synthesis follows
the engine's single-precision steps.
"""
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tarntts_models as models  # noqa: E402

SR = 24000
N_FFT = 1024
HOP = 256
N_MELS = 100
FLOOR = 1e-7


def hann():
    i = np.arange(N_FFT)
    return (0.5 * (1 - np.cos(2 * np.pi * i / N_FFT))).astype(np.float32).astype(np.float64)


def filterbank():
    top = 2595 * math.log10(1 + (SR / 2) / 700)
    mel = top * np.arange(N_MELS + 2) / (N_MELS + 1)
    hz = 700 * (10 ** (mel / 2595) - 1)
    f = (SR / 2) * np.arange(N_FFT // 2 + 1) / (N_FFT // 2)
    weights = np.zeros((N_MELS, N_FFT // 2 + 1))
    for m in range(N_MELS):
        rising = (f - hz[m]) / (hz[m + 1] - hz[m])
        falling = (hz[m + 2] - f) / (hz[m + 2] - hz[m + 1])
        weights[m] = np.maximum(0, np.minimum(rising, falling))
    return weights.astype(np.float32).astype(np.float64)


def pad(audio):
    n = len(audio)
    left = [audio[min(512 - j, n - 1)] for j in range(512)]
    right = [audio[max(n - 2 - k, 0)] for k in range(512)]
    return np.concatenate([np.array(left, dtype=np.float64), audio.astype(np.float64),
                           np.array(right, dtype=np.float64)])


def mel(audio):
    n = len(audio)
    if n < 128:
        return np.zeros((0, N_MELS))
    padded = pad(audio)
    frames = (n + 128) // 256
    window = hann()
    bank = filterbank()
    out = np.zeros((frames, N_MELS))
    for t in range(frames):
        spectrum = np.abs(np.fft.rfft(padded[t * HOP:t * HOP + N_FFT] * window))
        out[t] = np.log(np.maximum(bank @ spectrum, FLOOR))
    return out


def noise(seed, count):
    # SplitMix64's state after k draws is the seed plus k increments, so the whole sequence is one
    # vector operation (numpy's unsigned arithmetic wraps as the generator's does).
    start = np.uint64(seed if seed != 0 else 0xDEADBEEFCAFEBABE)
    with np.errstate(over="ignore"):
        z = start + np.uint64(0x9E3779B97F4A7C15) * np.arange(1, 2 * count + 1, dtype=np.uint64)
        z = (z ^ (z >> np.uint64(30))) * np.uint64(0xBF58476D1CE4E5B9)
        z = (z ^ (z >> np.uint64(27))) * np.uint64(0x94D049BB133111EB)
        z = z ^ (z >> np.uint64(31))
    u = np.maximum((z >> np.uint64(11)).astype(np.float64) * 2.0 ** -53, np.finfo(np.float64).tiny)
    u1, u2 = u[0::2], u[1::2]
    return (np.sqrt(-2 * np.log(u1)) * np.cos(2 * np.pi * u2)).astype(np.float32)


def synth(case):
    f32 = np.float32
    audio = np.fromfile(case["audio"], dtype=np.float32)
    prompt_ids, text_ids = case["prompt_ids"], case["text_ids"]
    speed = f32(case["speed"])
    prompt = audio[:120000].copy()
    rms = f32(math.sqrt(f32(np.mean(prompt.astype(np.float64) ** 2))))
    raised = rms < f32(0.1)
    if raised:
        prompt = prompt * (f32(0.1) / rms)
    frames = mel(prompt).astype(np.float32)
    p = len(frames)
    np_, nt = len(prompt_ids), len(text_ids)
    n = np_ + nt
    g = int(math.ceil(p / np_ * nt / float(speed)))
    f = p + g
    bucket = next(b for b in models.BUCKETS if b >= g)

    w, m, b = models.encoder_weights()
    ids = np.zeros(models.MAX_TOKENS, dtype=np.float32)
    ids[:n] = prompt_ids + text_ids
    mask = np.ones(models.MAX_TOKENS, dtype=np.float32)
    mask[:n] = 0
    embeds = (ids[:, None] * w[None, :] + mask[:, None] * m[None, :]) + b[None, :]

    per_token = f // n
    if per_token < 1:
        return {"error": "degenerate"}, None
    index = [t // per_token if t < per_token * n else n for t in range(f)]
    text = np.zeros((models.MAX_FRAMES, models.FEAT), dtype=np.float32)
    text[:f] = embeds[index]
    speech = np.zeros((models.MAX_FRAMES, models.FEAT), dtype=np.float32)
    speech[:p] = frames * f32(0.1)
    shift = (speech.astype(np.float64).sum(axis=0) / models.SPEECH_DIVISOR).astype(np.float32)

    x = noise(int(case["seed"]), f * models.FEAT).reshape(f, models.FEAT)
    tau = 0.5
    times = [tau * (j / 4) / ((tau - 1) * (j / 4) + 1) for j in range(5)]
    states, velocities = [x.copy()], []
    for k in range(4):
        tc, tn = f32(times[k]), f32(times[k + 1])
        scale = (tc + f32(0.5)) * (f32(3.0) * f32(1 / 3))
        v = ((text[:f] + shift) - x) * scale
        x1 = v * (f32(1) - tc) + x
        if k == 3:
            x = x1
        else:
            x = (v * -tc + x) * (f32(1) - tn) + x1 * tn
        velocities.append(v)
        states.append(x.copy())

    voc = np.full((models.FEAT, bucket), f32(-16.118095), dtype=np.float32)
    voc[:, :g] = (x[p:p + g] * f32(10.0)).T
    level = (voc.astype(np.float64).T @ models.vocoder_weights().astype(np.float64)).astype(np.float32)
    audio_out = (level[:, None] * models.ramp(bucket)[None, :]).reshape(-1)
    count = min(bucket * models.HOP48K, (g - 1) * models.HOP48K)
    samples = np.clip(audio_out[:count], f32(-1), f32(1))
    if raised:
        samples = samples * (rms / f32(0.1))
    summary = {"P": p, "G": g, "F": f, "B": bucket, "raised": bool(raised),
               "clipped": int(np.sum(np.abs(audio_out[:count]) > 1))}
    return summary, (samples.astype(np.float32), np.array(states, dtype=np.float32),
                     np.array(velocities, dtype=np.float32))


def main(request_path, out):
    os.makedirs(out, exist_ok=True)
    with open(request_path) as handle:
        request = json.load(handle)

    def path(name, kind):
        return os.path.join(out, "%s.%s" % (name, kind))

    for case in request.get("mel", []):
        mel(np.fromfile(case["audio"], dtype=np.float32)).astype(np.float32).tofile(path(case["name"], "mel.f32"))
    for case in request.get("pad", []):
        pad(np.fromfile(case["audio"], dtype=np.float32)).astype(np.float32).tofile(path(case["name"], "pad.f32"))
    for case in request.get("noise", []):
        noise(int(case["seed"]), case["count"]).tofile(path(case["name"], "noise.f32"))
    for case in request.get("synth", []):
        summary, arrays = synth(case)
        with open(path(case["name"], "json"), "w") as handle:
            json.dump(summary, handle)
        if arrays is not None:
            samples, states, velocities = arrays
            samples.tofile(path(case["name"], "samples.f32"))
            states.tofile(path(case["name"], "x.f32"))
            velocities.tofile(path(case["name"], "v.f32"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
