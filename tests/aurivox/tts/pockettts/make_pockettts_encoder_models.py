#!/usr/bin/python3
"""Writes stand-ins for the Mimi encoders that voice cloning runs, and a numpy reference of one
clone with and without the speaker projection.

usage: make_pockettts_encoder_models.py OUTPUT_FOLDER

Every encoder takes "audio" [1, 1, 240000] (float32) and gives "conditioning": value j of frame i
is energy(i) x WEIGHTS[j], energy(i) being the mean square of samples 1920 i ..< 1920 (i + 1), so
a test can tell from the values which stretch of audio each frame saw.
- "mimi_encoderv2.mlmodelc": [1, 125, 1024] float32 (the shared encoder's contract).
- "mimi_encoderv3.mlmodelc": [1, 125, 1024] float16 (the pack's own encoder).
- "variants/": "short.mlmodelc" ([1, 10, 1024], the first ten frames), "rank2.mlmodelc"
  ([125, 1024]), "narrow.mlmodelc" ([1, 125, 512], the first 512 weights) and
  "unnamed.mlmodelc" (the v2 output named "embeddings").

"cloning/": a 3-second recording ("recording.f32", 72,000 samples), a speaker projection
("encoder_recover_pinv.bin" and "speaker_proj_weight.bin", 1,024 x 32 each, row-major), and the
38 frames numpy computes for it, without the projection ("conditioning.f32") and with it
("reprojected.f32"); all raw little-endian float32. "encoders.json", written last, holds WEIGHTS.
"""
import json
import os
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_bundle  # noqa: E402
from onnx import TensorProto, helper  # noqa: E402

INPUT = 240000
FRAME = 1920
FRAMES = INPUT // FRAME
WIDTH = 1024
LATENT = 32
WEIGHTS = (0.5 + np.arange(WIDTH, dtype=np.float32) / WIDTH).astype(np.float32)
RECORDING = 72000


def encoder(folder, frames=FRAMES, width=WIDTH, rank=3, output="conditioning", data_type="float32"):
    g = make_test_models.Graph()
    rows = g.op("Reshape", ["audio", g.ints([FRAMES, FRAME])])
    squares = g.op("Mul", [rows, rows])
    energies = g.op("MatMul", [squares, g.const(np.full((FRAME, 1), 1.0 / FRAME))])
    if frames != FRAMES:
        energies = g.op("Slice", [energies, g.ints([0]), g.ints([frames]), g.ints([0])])
    values = g.op("MatMul", [energies, g.const(WEIGHTS[:width].reshape(1, width))])
    shape = [1, frames, width] if rank == 3 else [frames, width]
    g.op("Reshape", [values, g.ints(shape)], output)
    write_bundle(folder, g.nodes,
                 [helper.make_tensor_value_info("audio", TensorProto.FLOAT, [1, 1, INPUT])],
                 [helper.make_tensor_value_info(output, TensorProto.FLOAT, shape)], g.inits,
                 {"inputs": [{"name": "audio", "dataType": "float32", "shape": [1, 1, INPUT]}],
                  "outputs": [{"name": output, "dataType": data_type, "shape": shape}]})


def encoded(samples):
    """What the v2 encoder gives for samples (at most 240,000), [125, 1024] float32."""
    padded = np.zeros(INPUT, dtype=np.float32)
    padded[:len(samples)] = samples
    energies = np.mean(np.square(padded.reshape(FRAMES, FRAME).astype(np.float64)), axis=1)
    return (energies[:, None] * WEIGHTS[None, :].astype(np.float64)).astype(np.float32)


def write_floats(path, values):
    np.asarray(values, dtype="<f4").tofile(path)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)

    encoder(os.path.join(out, "mimi_encoderv2.mlmodelc"))
    encoder(os.path.join(out, "mimi_encoderv3.mlmodelc"), data_type="float16")
    variants = os.path.join(out, "variants")
    encoder(os.path.join(variants, "short.mlmodelc"), frames=10)
    encoder(os.path.join(variants, "rank2.mlmodelc"), rank=2)
    encoder(os.path.join(variants, "narrow.mlmodelc"), width=512)
    encoder(os.path.join(variants, "unnamed.mlmodelc"), output="embeddings")

    rng = np.random.default_rng(109)
    cloning = os.path.join(out, "cloning")
    os.makedirs(cloning)
    envelope = np.repeat(rng.uniform(0.05, 0.6, RECORDING // FRAME + 1), FRAME)[:RECORDING]
    recording = (rng.uniform(-1.0, 1.0, RECORDING) * envelope).astype(np.float32)
    pinv = rng.normal(0.0, 1.0 / 32, (WIDTH, LATENT)).astype(np.float32)
    target = rng.normal(0.0, 1.0, (WIDTH, LATENT)).astype(np.float32)
    used = -(-RECORDING // FRAME)
    conditioning = encoded(recording)[:used]
    latent = conditioning.astype(np.float64) @ pinv.astype(np.float64)
    reprojected = latent @ target.astype(np.float64).T
    write_floats(os.path.join(cloning, "recording.f32"), recording)
    write_floats(os.path.join(cloning, "encoder_recover_pinv.bin"), pinv)
    write_floats(os.path.join(cloning, "speaker_proj_weight.bin"), target)
    write_floats(os.path.join(cloning, "conditioning.f32"), conditioning)
    write_floats(os.path.join(cloning, "reprojected.f32"), reprojected)

    with open(os.path.join(out, "encoders.json"), "w") as handle:
        json.dump({"weights": [float(w) for w in WEIGHTS], "recordingFrames": used}, handle)


if __name__ == "__main__":
    main(sys.argv[1])
