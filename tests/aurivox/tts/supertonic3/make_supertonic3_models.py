#!/usr/bin/python3
"""Writes tiny stand-ins for the Supertonic-3 models, laid out as the hub's repository, with the
feature names, element types and shapes the synthesizer exchanges with the real ones (the real
engine's widths: 144 latent channels, a [1, 256, 128] text embedding, [1, 50, 256] and
[1, 8, 16] styles), and a numpy reference of the latent noise.

usage: make_supertonic3_models.py OUTPUT_FOLDER

What the stages compute is scripted so tests can predict it:
- the duration predictor's "duration" is the mean of style_dp (the text reaches it as zeros);
- the text encoder's "text_emb" holds text_ids x text_mask / 1000 in every one of its rows;
- a vector estimator adds latent_mask x (current_step + 1) / total_step to every channel of
  noisy_latent: after N steps the valid steps have grown by (N + 1) / 2, the padding not at all;
- the vocoder turns latent step t into 3,072 samples, each the mean of the step's 144 channels.
Folders written:
- "repo/": the repository: the three fixed models, "VectorEstimator.mlmodelc" (half-precision
  output, any length), "VectorEstimatorVariants/VectorEstimator_<q>.mlmodelc" (any length) and
  "VectorEstimator_L<b>_<q>.mlmodelc" (fixed at b = 128, 256, 512), tts.json,
  unicode_indexer.json (the id of a scalar is its value, for the Basic Multilingual Plane) and
  "voice_styles/<voice>.json" for the ten voices (voice k, counting F1 as 1 and M5 as 10, has
  style_dp values of k / 4, so M1 speaks 1.5 s a chunk; style_ttl values (i mod 7 - 3) / 100);
- "vocoder_at_14/Vocoder.mlmodelc": a vocoder that takes exactly 14 latent steps;
- "missing_output/<Stage>.mlmodelc": each stage with its output under another name;
- "short_output/VectorEstimator.mlmodelc": an estimator (any length) giving one value per step;
- "latent_reference.json": uniform draws, durations and settings, and the noise and mask numpy
  makes of them in 32-bit floats (written last).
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

CHANNELS = 144
TEXT = 128
EMB = 256
TTL = (50, 256)
DP = (8, 16)
SAMPLES_PER_STEP = 3072
MAX_STEPS = 2048
BUCKETS = (128, 256, 512)
QUANTIZATIONS = ("int8", "int6", "int4")
VOICES = ("F1", "F2", "F3", "F4", "F5", "M1", "M2", "M3", "M4", "M5")


def value(name, shape):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


def fixed(name, data_type, shape):
    return {"name": name, "dataType": data_type, "shape": shape}


def ranged(name, data_type, ranges):
    return {"name": name, "dataType": data_type, "shapeConstraint": {"ranges": ranges}}


class Graph(make_test_models.Graph):
    def flat(self, x, output=None):
        return self.op("Reshape", [x, self.ints([1, -1])], output)

    # [1, 1] zero that makes `x` (of `count` values) an input the network reads.
    def zero_of(self, x, count):
        return self.op("MatMul", [self.flat(x), self.const(np.zeros((count, 1)))])

    # [1, count] mean of `x`.
    def mean_of(self, x, count):
        return self.op("MatMul", [self.flat(x), self.const(np.full((count, 1), 1.0 / count))])

    # [1, n] times a [1, 1] value, without broadcasting between two network values.
    def scale(self, x, factor):
        column = self.op("Unsqueeze", [x, self.ints([2])])
        return self.flat(self.op("MatMul", [column, self.op("Reshape", [factor, self.ints([1, 1, 1])])]))

    # [1, n] as [1, width, n], every row a copy.
    def widen(self, x, width):
        rows = self.op("MatMul", [self.op("Unsqueeze", [x, self.ints([2])]), self.const(np.ones((1, width)))])
        return self.op("Transpose", [rows], perm=[0, 2, 1])


TEXT_INPUTS = [value("text_ids", [1, TEXT]), value("text_mask", [1, 1, TEXT])]
TEXT_META = [fixed("text_ids", "int32", [1, TEXT]), fixed("text_mask", "float32", [1, 1, TEXT])]


def text_zero(g):
    return g.op("Add", [g.zero_of("text_ids", TEXT), g.zero_of("text_mask", TEXT)])


def duration_predictor(folder, output="duration"):
    g = Graph()
    mean = g.op("Add", [g.mean_of("style_dp", DP[0] * DP[1]), text_zero(g)])
    g.op("Reshape", [mean, g.ints([1])], output)
    write_bundle(folder, g.nodes, TEXT_INPUTS + [value("style_dp", [1, *DP])], [value(output, [1])], g.inits,
                 {"inputs": TEXT_META + [fixed("style_dp", "float32", [1, *DP])],
                  "outputs": [{"name": output, "dataType": "float32"}]})


def text_encoder(folder, output="text_emb"):
    g = Graph()
    ids = g.op("Mul", [g.op("Mul", ["text_ids", g.flat("text_mask")]), g.const([0.001])])
    factor = g.op("Add", [g.zero_of("style_ttl", TTL[0] * TTL[1]), g.const([[1.0]])])
    g.op("Identity", [g.widen(g.scale(ids, factor), EMB)], output)
    write_bundle(folder, g.nodes, TEXT_INPUTS + [value("style_ttl", [1, *TTL])], [value(output, [1, EMB, TEXT])],
                 g.inits,
                 {"inputs": TEXT_META + [fixed("style_ttl", "float32", [1, *TTL])],
                  "outputs": [{"name": output, "dataType": "float32"}]})


def vector_estimator(folder, length=None, output="denoised_latent", output_type="float32", short=False):
    g = Graph()
    step = g.op("Add", [g.op("Reshape", ["current_step", g.ints([1, 1])]), g.const([[1.0]])])
    factor = g.op("Div", [step, g.op("Reshape", ["total_step", g.ints([1, 1])])])
    zero = g.op("Add", [g.op("Add", [g.zero_of("text_emb", EMB * TEXT), g.zero_of("style_ttl", TTL[0] * TTL[1])]),
                        g.zero_of("text_mask", TEXT)])
    factor = g.op("Add", [factor, zero])
    raised = g.widen(g.scale(g.flat("latent_mask"), factor), CHANNELS)
    if short:
        # One value per step instead of a value per channel and step: the channels' mean.
        columns = g.op("Transpose", [g.op("Add", ["noisy_latent", raised])], perm=[0, 2, 1])
        mean = g.op("MatMul", [columns, g.const(np.full((CHANNELS, 1), 1.0 / CHANNELS))])
        g.op("Transpose", [mean], output, perm=[0, 2, 1])
    else:
        g.op("Add", ["noisy_latent", raised], output)
    steps = length if length is not None else "p"
    if length is None:
        latent_meta = ranged("noisy_latent", "float32", [[1, 1], [CHANNELS, CHANNELS], [1, MAX_STEPS]])
        mask_meta = ranged("latent_mask", "float32", [[1, 1], [1, 1], [1, MAX_STEPS]])
    else:
        latent_meta = fixed("noisy_latent", "float32", [1, CHANNELS, length])
        mask_meta = fixed("latent_mask", "float32", [1, 1, length])
    write_bundle(folder, g.nodes,
                 [value("noisy_latent", [1, CHANNELS, steps]), value("text_emb", [1, EMB, TEXT]),
                  value("style_ttl", [1, *TTL]), value("latent_mask", [1, 1, steps]), value("text_mask", [1, 1, TEXT]),
                  value("current_step", [1]), value("total_step", [1])],
                 [value(output, [1, 1 if short else CHANNELS, steps])], g.inits,
                 {"inputs": [latent_meta, fixed("text_emb", "float32", [1, EMB, TEXT]),
                             fixed("style_ttl", "float32", [1, *TTL]), mask_meta,
                             fixed("text_mask", "float32", [1, 1, TEXT]),
                             fixed("current_step", "float32", [1]), fixed("total_step", "float32", [1])],
                  "outputs": [{"name": output, "dataType": output_type}]})


def vocoder(folder, length=None, output="wav"):
    g = Graph()
    columns = g.op("Transpose", ["latent"], perm=[0, 2, 1])
    level = g.op("MatMul", [columns, g.const(np.full((CHANNELS, 1), 1.0 / CHANNELS))])
    spread = g.op("MatMul", [level, g.const(np.ones((1, SAMPLES_PER_STEP)))])
    g.flat(spread, output)
    if length is None:
        meta = ranged("latent", "float32", [[1, 1], [CHANNELS, CHANNELS], [1, MAX_STEPS]])
    else:
        meta = fixed("latent", "float32", [1, CHANNELS, length])
    write_bundle(folder, g.nodes, [value("latent", [1, CHANNELS, length or "t"])], [value(output, [1, "s"])],
                 g.inits, {"inputs": [meta], "outputs": [{"name": output, "dataType": "float32"}]})


def voice_style(k):
    ttl = ((np.arange(TTL[0] * TTL[1]) % 7 - 3) / 100.0).reshape(1, *TTL)
    dp = np.full((1, *DP), k / 4.0)
    return {"style_ttl": {"data": ttl.tolist(), "dims": [1, *TTL], "type": "float32"},
            "style_dp": {"data": dp.tolist(), "dims": [1, *DP], "type": "float32"},
            "note": "other keys are ignored"}


def write_repository(repo):
    duration_predictor(os.path.join(repo, "DurationPredictor.mlmodelc"))
    text_encoder(os.path.join(repo, "TextEncoder.mlmodelc"))
    vocoder(os.path.join(repo, "Vocoder.mlmodelc"))
    vector_estimator(os.path.join(repo, "VectorEstimator.mlmodelc"), output_type="float16")
    variants = os.path.join(repo, "VectorEstimatorVariants")
    for q in QUANTIZATIONS:
        vector_estimator(os.path.join(variants, "VectorEstimator_%s.mlmodelc" % q))
        for b in BUCKETS:
            vector_estimator(os.path.join(variants, "VectorEstimator_L%d_%s.mlmodelc" % (b, q)), length=b)
    with open(os.path.join(repo, "tts.json"), "w") as out:
        json.dump({"ae": {"sample_rate": 44100, "base_chunk_size": 512},
                   "ttl": {"chunk_compress_factor": 6, "latent_dim": 24}, "tts_version": "3"}, out)
    with open(os.path.join(repo, "unicode_indexer.json"), "w") as out:
        json.dump(list(range(65536)), out)
    styles = os.path.join(repo, "voice_styles")
    os.makedirs(styles)
    for k, voice in enumerate(VOICES, start=1):
        with open(os.path.join(styles, voice + ".json"), "w") as out:
            json.dump(voice_style(k), out)


def latent_reference():
    """The noise of two durations at small settings, from a fixed list of uniform draws."""
    sample_rate, base, compress, latent_dim = 1000, 10, 2, 3
    durations = np.array([0.05, 0.023], dtype=np.float32)
    size = base * compress
    longest = int(np.float32(durations.max()) * np.float32(sample_rate))
    length = (longest + size - 1) // size
    channels = latent_dim * compress
    count = len(durations) * channels * length
    rng = np.random.default_rng(20250301)
    uniforms = rng.random(2 * count).astype(np.float32)
    uniforms[0] = 0.0  # the floor under u1
    u1 = uniforms[0::2]
    u2 = uniforms[1::2]
    noise = (np.cos(np.float32(6.283185) * u2) * np.sqrt(np.float32(-2.0) * np.log(np.maximum(u1, np.float32(0.0001)))))
    noise = noise.astype(np.float32).reshape(len(durations), channels, length)
    mask = np.zeros((len(durations), length), dtype=np.float32)
    for item, duration in enumerate(durations):
        wav = int(np.float32(duration) * np.float32(sample_rate))
        steps = (wav + size - 1) // size
        mask[item, :min(steps, length)] = 1.0
        noise[item, :, steps:] = 0.0
    return {"sampleRate": sample_rate, "baseChunkSize": base, "chunkCompress": compress, "latentDim": latent_dim,
            "durations": [float(d) for d in durations], "uniforms": [float(u) for u in uniforms],
            "dims": [len(durations), channels, length],
            "noise": [float(v) for v in noise.reshape(-1)], "mask": [float(v) for v in mask.reshape(-1)]}


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    write_repository(os.path.join(out, "repo"))
    vocoder(os.path.join(out, "vocoder_at_14", "Vocoder.mlmodelc"), length=14)
    faulty = os.path.join(out, "missing_output")
    duration_predictor(os.path.join(faulty, "DurationPredictor.mlmodelc"), output="durations")
    text_encoder(os.path.join(faulty, "TextEncoder.mlmodelc"), output="embedding")
    vector_estimator(os.path.join(faulty, "VectorEstimator.mlmodelc"), output="latent_out")
    vocoder(os.path.join(faulty, "Vocoder.mlmodelc"), output="audio")
    vector_estimator(os.path.join(out, "short_output", "VectorEstimator.mlmodelc"), short=True)
    with open(os.path.join(out, "latent_reference.json"), "w") as handle:
        json.dump(latent_reference(), handle)


if __name__ == "__main__":
    main(sys.argv[1])
