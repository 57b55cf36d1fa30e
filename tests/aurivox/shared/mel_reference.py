#!/usr/bin/python3
"""Reference log-mel frames for the speech package's tests, computed with numpy in double
precision from the textbook definitions (Hann window, Slaney mel scale, area-normalised
triangular filters, power of the real FFT, natural log with a floor).

    mel_reference.py '<json parameters>' input.f32 output.f32

The input is raw native float32 samples; the output is numFrames x nMels float32 values,
frame-major, frames past the computed ones left at 0."""
import json
import sys

import numpy as np


def hz_to_mel(f):
    f = np.asarray(f, dtype=np.float64)
    step = np.log(6.4) / 27.0
    return np.where(f >= 1000.0, 15.0 + np.log(np.maximum(f, 1e-12) / 1000.0) / step, f / (200.0 / 3.0))


def mel_to_hz(m):
    m = np.asarray(m, dtype=np.float64)
    step = np.log(6.4) / 27.0
    return np.where(m >= 15.0, 1000.0 * np.exp((m - 15.0) * step), m * (200.0 / 3.0))


def filterbank(sr, n_fft, n_mels):
    edges = mel_to_hz(np.linspace(hz_to_mel(0.0), hz_to_mel(sr / 2.0), n_mels + 2))
    freqs = sr * np.arange(n_fft // 2 + 1) / n_fft
    bank = np.zeros((n_mels, n_fft // 2 + 1))
    for i in range(n_mels):
        lower, centre, upper = edges[i], edges[i + 1], edges[i + 2]
        norm = 2.0 / (upper - lower)
        rising = (freqs >= lower) & (freqs < centre)
        falling = (freqs >= centre) & (freqs <= upper)
        bank[i, rising] = norm * (freqs[rising] - lower) / (centre - lower)
        bank[i, falling] = norm * (upper - freqs[falling]) / (upper - centre)
    return bank


def log_mel(p, x):
    """The frames of samples x (float64) under the parameters p (the keys main reads), as a
    float64 array of numFrames x nMels."""
    sr, n_mels, n_fft, hop, win = p["sampleRate"], p["nMels"], p["nFFT"], p["hop"], p["win"]
    center = p["padding"] == "center"
    n = len(x)

    period = win if p["periodic"] else win - 1
    window = 0.5 * (1.0 - np.cos(2.0 * np.pi * np.arange(win) / period))

    y = x.copy()
    if p["preemph"] != 0.0 and n > 0:
        y[0] = x[0] - p["last"] * p["preemph"]
        y[1:] = x[1:] - p["preemph"] * x[:-1]

    if center:
        natural = int((n + 2 * (n_fft // 2) - win) / hop) + 1
    else:
        natural = max(0, int((n - n_fft) / hop) + 1)
    frames = p["expected"] if p["expected"] is not None else natural
    pad_to = max(1, p["padTo"])
    padded_frames = (frames + pad_to - 1) // pad_to * pad_to
    left = n_fft // 2 if center else 0
    padded = np.concatenate([np.zeros(left), y, np.zeros(left)])

    bank = filterbank(sr, n_fft, n_mels)
    out = np.zeros((padded_frames, n_mels))
    offset = (n_fft - win) // 2
    for t in range(frames):
        frame = np.zeros(n_fft)
        start = t * hop + offset
        piece = padded[start:start + win] if start < len(padded) else np.zeros(0)
        frame[offset:offset + len(piece)] = piece * window[:len(piece)]
        power = np.abs(np.fft.rfft(frame)) ** 2
        energy = bank @ power
        if p["floorMode"] == "clamped":
            out[t] = np.log(np.maximum(energy, p["floor"]))
        else:
            out[t] = np.log(energy + p["floor"])
    return out


def main():
    p = json.loads(sys.argv[1])
    x = np.fromfile(sys.argv[2], dtype=np.float32).astype(np.float64)
    log_mel(p, x).astype(np.float32).tofile(sys.argv[3])


if __name__ == "__main__":
    main()
