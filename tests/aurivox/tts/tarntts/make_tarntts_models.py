#!/usr/bin/python3
"""Writes tiny stand-ins for the TarnTTS model folder, with the exact features, element types and
fixed shapes the synthesizer exchanges with the real bundles, and computations numpy can follow.

usage: make_tarntts_models.py OUTPUT_FOLDER

The networks compute in floats; what they compute is scripted (tarntts_reference.py repeats it):
- the text encoder: token_embeds[p][c] = id_p * W[c] + mask_p * M[c] + B[c];
- the flow decoder: v = (text_condition + S - x) * (1 - padding_mask) * (0.5 + t) * guidance_scale / 3,
  S[c] the sum over all 1024 frames of speech_condition[., c] divided by 256, so the state is drawn
  toward the text condition shifted by the prompt's features, and masked frames stand still;
- the vocoders: frame j of mel [1, 100, B] becomes 512 samples a_j * ramp[i], a_j = sum_c V[c] *
  mel[c][j]; the 282-frame ramp rises ((i + 1) / 512), the 555-frame one falls (1 - i / 512), so
  the samples tell which bucket rendered them.
Folders written:
- "tarntts/": the model folder: "gpu/" and "ane/" (each TextEncoder.mlmodelc and FmDecoder.mlmodelc),
  "vocoder/" (Vocoder282.mlmodelc, Vocoder555.mlmodelc), "tokens.txt" and "config.json";
- "faulty/": bundles that differ from the good ones in one point each: TextEncoderNoEmbeds (its
  output is "embeds"), TextEncoderNarrow (99 values per row), TextEncoderHalf (float16
  token_embeds, which the engine reads through their element type), FmDecoderNoV (its output is
  "velocity"), VocoderNoAudio282 (its output is "wave"), and broken.mlmodelc (no network);
- "models.json": the fixed sizes, written last.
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

MAX_TOKENS = 256
MAX_FRAMES = 1024
FEAT = 100
HOP48K = 512
BUCKETS = (282, 555)
SPEECH_DIVISOR = 256.0

# The phoneme alphabet of tokens.txt: the pad, the space and a few IPA scalars, with gaps in the
# ids as the real vocabulary has.
TOKENS = [("_", 0), (" ", 3)] + [(ch, 10 + i) for i, ch in enumerate("abdefhiklmnoprstuvwzæðŋɑɔəɛɪʃʊʌʒˈˌː")]


def encoder_weights():
    c = np.arange(FEAT)
    w = (((c * 37) % 11) - 5) * 0.004
    m = 0.2 * np.cos(c * 0.7)
    b = 0.3 * np.sin(c * 0.3)
    return w.astype(np.float32), m.astype(np.float32), b.astype(np.float32)


def vocoder_weights():
    c = np.arange(FEAT)
    return (0.012 * np.sin(c * 1.3 + 0.4)).astype(np.float32)


def ramp(bucket):
    i = np.arange(HOP48K)
    values = (i + 1) / HOP48K if bucket == BUCKETS[0] else 1 - i / HOP48K
    return values.astype(np.float32)


def value(name, shape, elem=TensorProto.FLOAT):
    return helper.make_tensor_value_info(name, elem, shape)


def fixed(name, data_type, shape):
    return {"name": name, "dataType": data_type, "shape": shape}


class Graph(make_test_models.Graph):
    def unsqueeze(self, x, axis):
        return self.op("Unsqueeze", [x, self.ints([axis])])

    def reshape(self, x, shape, output=None):
        return self.op("Reshape", [x, self.ints(shape)], output)


def write_text_encoder(folder, output="token_embeds", width=FEAT, output_type="float32"):
    w, m, b = encoder_weights()
    g = Graph()
    by_id = g.op("MatMul", [g.unsqueeze("tokens", 2), g.const(w[None, :width])])
    by_mask = g.op("MatMul", [g.unsqueeze("padding_mask", 2), g.const(m[None, :width])])
    g.op("Add", [g.op("Add", [by_id, by_mask]), g.const(b[:width])], output)
    write_bundle(folder, g.nodes, [value("tokens", [1, MAX_TOKENS]), value("padding_mask", [1, MAX_TOKENS])],
                 [value(output, [1, MAX_TOKENS, width])], g.inits,
                 {"inputs": [fixed("tokens", "int32", [1, MAX_TOKENS]),
                             fixed("padding_mask", "float32", [1, MAX_TOKENS])],
                  "outputs": [fixed(output, output_type, [1, MAX_TOKENS, width])]})


def write_decoder(folder, output="v"):
    g = Graph()
    frames = [1, MAX_FRAMES, FEAT]
    # S, broadcast to every frame: [1, 100, 1024] x ones [1024, 1] / 256, then x ones [1, 1024].
    channels = g.op("Transpose", ["speech_condition"], perm=[0, 2, 1])
    summed = g.op("MatMul", [channels, g.const(np.full((MAX_FRAMES, 1), 1 / SPEECH_DIVISOR))])
    spread = g.op("Transpose", [g.op("MatMul", [summed, g.const(np.ones((1, MAX_FRAMES)))])], perm=[0, 2, 1])
    diff = g.op("Sub", [g.op("Add", ["text_condition", spread]), "x"])
    keep = g.op("Add", [g.op("Mul", ["padding_mask", g.const([-1.0])]), g.const([1.0])])
    keep = g.op("MatMul", [g.unsqueeze(keep, 2), g.const(np.ones((1, FEAT)))])
    masked = g.op("Mul", [diff, keep])
    at_t = g.op("Add", [g.reshape("t", [1, 1, 1]), g.const([0.5])])
    guided = g.op("Mul", [g.reshape("guidance_scale", [1, 1, 1]), g.const([1 / 3])])
    scale = g.op("Mul", [at_t, guided])
    g.reshape(g.op("MatMul", [g.reshape(masked, [1, MAX_FRAMES * FEAT, 1]), scale]), frames, output)
    inputs = [("t", [1]), ("x", frames), ("text_condition", frames), ("speech_condition", frames),
              ("guidance_scale", [1]), ("padding_mask", [1, MAX_FRAMES])]
    write_bundle(folder, g.nodes, [value(n, s) for n, s in inputs], [value(output, frames)], g.inits,
                 {"inputs": [fixed(n, "float32", s) for n, s in inputs],
                  "outputs": [fixed(output, "float32", frames)]})


def write_vocoder(folder, bucket, output="audio"):
    g = Graph()
    frames = g.op("Transpose", ["mel"], perm=[0, 2, 1])
    level = g.op("MatMul", [frames, g.const(vocoder_weights()[:, None])])
    samples = g.op("MatMul", [level, g.const(ramp(bucket)[None, :])])
    g.reshape(samples, [1, bucket * HOP48K], output)
    write_bundle(folder, g.nodes, [value("mel", [1, FEAT, bucket])], [value(output, [1, bucket * HOP48K])], g.inits,
                 {"inputs": [fixed("mel", "float32", [1, FEAT, bucket])],
                  "outputs": [fixed(output, "float32", [1, bucket * HOP48K])]})


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    folder = os.path.join(out, "tarntts")
    for variant in ("gpu", "ane"):
        write_text_encoder(os.path.join(folder, variant, "TextEncoder.mlmodelc"))
        write_decoder(os.path.join(folder, variant, "FmDecoder.mlmodelc"))
    for bucket in BUCKETS:
        write_vocoder(os.path.join(folder, "vocoder", "Vocoder%d.mlmodelc" % bucket), bucket)
    with open(os.path.join(folder, "tokens.txt"), "w", encoding="utf-8") as tokens:
        tokens.write("".join("%s\t%d\n" % (token, i) for token, i in TOKENS))
    with open(os.path.join(folder, "config.json"), "w") as config:
        json.dump({"sample_rate": 24000, "feat_dim": FEAT, "vocoder_buckets": list(BUCKETS)}, config)

    faulty = os.path.join(out, "faulty")
    write_text_encoder(os.path.join(faulty, "TextEncoderNoEmbeds.mlmodelc"), output="embeds")
    write_text_encoder(os.path.join(faulty, "TextEncoderNarrow.mlmodelc"), width=FEAT - 1)
    write_text_encoder(os.path.join(faulty, "TextEncoderHalf.mlmodelc"), output_type="float16")
    write_decoder(os.path.join(faulty, "FmDecoderNoV.mlmodelc"), output="velocity")
    write_vocoder(os.path.join(faulty, "VocoderNoAudio282.mlmodelc"), BUCKETS[0], output="wave")
    os.makedirs(os.path.join(faulty, "broken.mlmodelc"))
    with open(os.path.join(faulty, "broken.mlmodelc", "model.onnx"), "w") as broken:
        broken.write("not a network")

    with open(os.path.join(out, "models.json"), "w") as stamp:
        json.dump({"maxTokens": MAX_TOKENS, "maxFrames": MAX_FRAMES, "featDim": FEAT, "buckets": list(BUCKETS),
                   "tokens": len(TOKENS)}, stamp)


if __name__ == "__main__":
    main(sys.argv[1])
