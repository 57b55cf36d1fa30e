#!/usr/bin/python3
"""Writes tiny stand-ins for the seven Kokoro stage bundles, with the feature names, element
types and ranged shapes the synthesizer exchanges with the real ones.

usage: make_kokoro_models.py OUTPUT_FOLDER

The stages compute in floats; what they compute is scripted so tests can predict it:
- postAlbert's "duration" is input_ids / 10 / speed, and NaN for ids below -1,000,000;
- the alignment stage gives FRAMES frames per token (frame counts follow the input shapes);
- the vocoder turns each frame into SAMPLES samples of a tone whose level is the mean of
  style_timbre; the tail passes it on as "audio".
Folders written:
- "current/": the seven bundles, each with a "model.mil" holding the flexible-shape marker;
- "legacy/": the same bundles with a "model.mil" lacking it;
- "KokoroProsody_noN.mlmodelc": a prosody stage that gives "F0" only;
- "broken.mlmodelc": a bundle whose model.onnx is no network;
- "wide/": the seven bundles exchanging arrays as wide as the real engine's ("d" and "en" of
  640 channels, "t_en" and "asr" of 512), for the benchmark of what the synthesizer does
  between the stages;
- "shapes.json": the frame and sample counts.
"""
import json
import os
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_bundle  # noqa: E402

FRAMES = 2
SAMPLES = 600
MARKER = "[FlexibleShapeInformation = {}]"


value = make_test_models.tensor
feature = make_test_models.ranged_feature
fixed = make_test_models.fixed_feature


TOKENS = [[1, 1], [1, 512]]
DURATION_WIDTH = 640
TEXT_WIDTH = 512


class Graph(make_test_models.Graph):
    def unsqueeze(self, x):
        return self.op("Unsqueeze", [x, self.ints([2])])

    def flat(self, x, output=None):
        return self.op("Reshape", [x, self.ints([1, -1])], output)

    # [1, 1] zero that makes `extra` ([1, width]) an input the network reads.
    def zero_of(self, extra, width):
        return self.op("MatMul", [extra, self.const(np.zeros((width, 1)))])

    # [1, n] times a [1, 1] value, without broadcasting between two network values.
    def scale(self, x, factor):
        return self.flat(self.op("MatMul", [self.unsqueeze(x), self.op("Reshape", [factor, self.ints([1, 1, 1])])]))

    # [1, n] as [1, width, n], every channel a copy.
    def widen(self, x, width):
        rows = self.op("MatMul", [self.unsqueeze(x), self.const(np.ones((1, width)))])
        return self.op("Transpose", [rows], perm=[0, 2, 1])

    # [1, width, n] as [1, n]: the channels' mean.
    def narrow(self, x, width):
        columns = self.op("Transpose", [x], perm=[0, 2, 1])
        return self.flat(self.op("MatMul", [columns, self.const(np.ones((width, 1)) / width)]))

    # [1, width, n] with every column repeated `times` times: [1, width, n * times].
    def repeat_columns(self, x, width, times):
        spread = self.op("MatMul", [self.op("Unsqueeze", [x, self.ints([3])]), self.const(np.ones((1, times)))])
        return self.op("Reshape", [spread, self.ints([1, width, -1])])


def stage(folder, graph, inputs, outputs, metadata, marker):
    write_bundle(folder, graph.nodes, inputs, outputs, graph.inits, metadata)
    with open(os.path.join(folder, "model.mil"), "w") as out:
        out.write("program(1.0)\nfunc main<ios17>() %s {\n}\n" % (MARKER if marker else ""))


def write_stages(out, marker, prosody_outputs=("F0", "N"), only=None):
    frames = [[1, 1], [1, 512 * FRAMES]]

    def wanted(name):
        return only is None or name in only

    if wanted("albert"):
        g = Graph()
        g.op("Mul", [g.op("Mul", ["input_ids", "attention_mask"]), g.const([0.001])], "bert_dur")
        stage(os.path.join(out, "KokoroAlbert.mlmodelc"), g,
              [value("input_ids", [1, "t"]), value("attention_mask", [1, "t"])], [value("bert_dur", [1, "t"])],
              {"inputs": [feature("input_ids", "int32", TOKENS), feature("attention_mask", "int32", TOKENS)],
               "outputs": [{"name": "bert_dur", "dataType": "float16"}]}, marker)

    if wanted("postAlbert"):
        g = Graph()
        inverse = g.op("Div", [g.const([[1.0]]), g.flat(g.op("Reshape", ["speed", g.ints([1, 1])]))])
        factor = g.op("Add", [inverse, g.zero_of("style_s", 128)])
        poison = g.op("Mul", [g.op("Sqrt", [g.op("Add", ["input_ids", g.const([1000000.0])])]), g.const([0.0])])
        tenth = g.op("Add", [g.op("Div", ["input_ids", g.const([10.0])]), poison])
        masked = g.op("Mul", [tenth, "attention_mask"])
        g.op("Identity", [g.scale(masked, factor)], "duration")
        mixed = g.op("Add", ["attention_mask", g.op("Mul", ["bert_dur", g.const([0.0])])])
        g.op("Identity", [mixed], "d")
        g.op("Identity", [mixed], "t_en")
        stage(os.path.join(out, "KokoroPostAlbert.mlmodelc"), g,
              [value("bert_dur", [1, "t"]), value("input_ids", [1, "t"]), value("style_s", [1, 128]),
               value("speed", [1]), value("attention_mask", [1, "t"])],
              [value("duration", [1, "t"]), value("d", [1, "t"]), value("t_en", [1, "t"])],
              {"inputs": [feature("bert_dur", "float16", TOKENS), feature("input_ids", "int32", TOKENS),
                          fixed("style_s", "float16", [1, 128]), fixed("speed", "float16", [1]),
                          feature("attention_mask", "int32", TOKENS)],
               "outputs": [{"name": "duration", "dataType": "float32"}, {"name": "d", "dataType": "float16"},
                           {"name": "t_en", "dataType": "float16"}]}, marker)

    if wanted("alignment"):
        g = Graph()
        # pred_dur and d hold one value per token: folded in as zeros. Every token gets FRAMES
        # frames, whatever its duration, since the frame count must follow the input shapes.
        zero = g.op("Mul", [g.op("Add", ["pred_dur", "d"]), g.const([0.0])])
        base = g.op("Add", ["t_en", zero])
        level = g.flat(g.op("MatMul", [g.unsqueeze(base), g.const(np.ones((1, FRAMES)))]))
        g.op("Identity", [level], "en")
        g.op("Identity", [level], "asr")
        stage(os.path.join(out, "KokoroAlignment.mlmodelc"), g,
              [value("pred_dur", [1, "t"]), value("d", [1, "t"]), value("t_en", [1, "t"])],
              [value("en", [1, "f"]), value("asr", [1, "f"])],
              {"inputs": [feature("pred_dur", "int32", TOKENS), feature("d", "float16", TOKENS),
                          feature("t_en", "float16", TOKENS)],
               "outputs": [{"name": "en", "dataType": "float16"}, {"name": "asr", "dataType": "float16"}]}, marker)

    if wanted("prosody"):
        g = Graph()
        styled = g.scale("en", g.op("Add", [g.zero_of("style_s", 128), g.const([[1.0]])]))
        for name in prosody_outputs:
            g.op("Identity", [styled], name)
        folder = "KokoroProsody.mlmodelc" if len(prosody_outputs) == 2 else "KokoroProsody_noN.mlmodelc"
        stage(os.path.join(out, folder), g, [value("en", [1, "f"]), value("style_s", [1, 128])],
              [value(name, [1, "f"]) for name in prosody_outputs],
              {"inputs": [feature("en", "float16", frames), fixed("style_s", "float16", [1, 128])],
               "outputs": [{"name": name, "dataType": "float16"} for name in prosody_outputs]}, marker)

    if wanted("noise"):
        g = Graph()
        curve = g.scale("F0_curve", g.op("Add", [g.zero_of("style_timbre", 128), g.const([[1.0]])]))
        g.op("Identity", [curve], "x_source_0")
        g.op("Identity", [curve], "x_source_1")
        stage(os.path.join(out, "KokoroNoise_v2.mlmodelc"), g,
              [value("F0_curve", [1, "f"]), value("style_timbre", [1, 128])],
              [value("x_source_0", [1, "f"]), value("x_source_1", [1, "f"])],
              {"inputs": [feature("F0_curve", "float32", frames), fixed("style_timbre", "float32", [1, 128])],
               "outputs": [{"name": "x_source_0", "dataType": "float16"},
                           {"name": "x_source_1", "dataType": "float16"}]}, marker)

    if wanted("vocoder"):
        g = Graph()
        zeros = g.op("Mul", [g.op("Add", [g.op("Add", ["asr", "F0_curve"]),
                                          g.op("Add", ["N_pred", g.op("Add", ["x_source_0", "x_source_1"])])]),
                             g.const([0.0])])
        ones = g.op("Add", [zeros, g.const([1.0])])
        level = g.op("MatMul", ["style_timbre", g.const(np.ones((128, 1)) / 128)])
        tone = np.sin(2 * np.pi * 440 * np.arange(SAMPLES) / 24000).reshape(1, SAMPLES)
        wave = g.flat(g.op("MatMul", [g.unsqueeze(ones), g.const(tone)]))
        g.op("Identity", [g.scale(wave, level)], "x_pre")
        stage(os.path.join(out, "KokoroVocoder.mlmodelc"), g,
              [value(n, [1, "f"]) for n in ("asr", "F0_curve", "N_pred", "x_source_0", "x_source_1")] +
              [value("style_timbre", [1, 128])], [value("x_pre", [1, "s"])],
              {"inputs": [feature(n, "float16", frames)
                          for n in ("asr", "F0_curve", "N_pred", "x_source_0", "x_source_1")] +
                         [fixed("style_timbre", "float16", [1, 128])],
               "outputs": [{"name": "x_pre", "dataType": "float16"}]}, marker)

    if wanted("tail"):
        g = Graph()
        g.op("Mul", ["x_pre", g.const([1.0])], "audio")
        stage(os.path.join(out, "KokoroTail_v2.mlmodelc"), g, [value("x_pre", [1, "s"])], [value("audio", [1, "s"])],
              {"inputs": [feature("x_pre", "float32", [[1, 1], [1, 512 * FRAMES * SAMPLES]])],
               "outputs": [{"name": "audio", "dataType": "float32"}]}, marker)


def write_wide_stages(out):
    """The stages at the real engine's widths: the values are those of write_stages (each channel
    a copy), so only the sizes of what passes between the stages change."""
    write_stages(out, True, only={"albert", "noise", "tail"})
    frames = [[1, 1], [1, 512 * FRAMES]]

    def wide(name, data_type, width):
        return feature(name, data_type, [[1, 1], [width, width], [1, 512]])

    g = Graph()
    inverse = g.op("Div", [g.const([[1.0]]), g.flat(g.op("Reshape", ["speed", g.ints([1, 1])]))])
    factor = g.op("Add", [inverse, g.zero_of("style_s", 128)])
    poison = g.op("Mul", [g.op("Sqrt", [g.op("Add", ["input_ids", g.const([1000000.0])])]), g.const([0.0])])
    tenth = g.op("Add", [g.op("Div", ["input_ids", g.const([10.0])]), poison])
    g.op("Identity", [g.scale(g.op("Mul", [tenth, "attention_mask"]), factor)], "duration")
    mixed = g.op("Add", ["attention_mask", g.op("Mul", ["bert_dur", g.const([0.0])])])
    g.op("Identity", [g.widen(mixed, DURATION_WIDTH)], "d")
    g.op("Identity", [g.widen(mixed, TEXT_WIDTH)], "t_en")
    stage(os.path.join(out, "KokoroPostAlbert.mlmodelc"), g,
          [value("bert_dur", [1, "t"]), value("input_ids", [1, "t"]), value("style_s", [1, 128]),
           value("speed", [1]), value("attention_mask", [1, "t"])],
          [value("duration", [1, "t"]), value("d", [1, DURATION_WIDTH, "t"]), value("t_en", [1, TEXT_WIDTH, "t"])],
          {"inputs": [feature("bert_dur", "float16", TOKENS), feature("input_ids", "int32", TOKENS),
                      fixed("style_s", "float16", [1, 128]), fixed("speed", "float16", [1]),
                      feature("attention_mask", "int32", TOKENS)],
           "outputs": [{"name": "duration", "dataType": "float32"}, {"name": "d", "dataType": "float16"},
                       {"name": "t_en", "dataType": "float16"}]}, True)

    g = Graph()
    zero = g.op("Mul", [g.op("Add", ["pred_dur", g.narrow("d", DURATION_WIDTH)]), g.const([0.0])])
    text = g.op("Add", [g.narrow("t_en", TEXT_WIDTH), zero])
    g.op("Identity", [g.repeat_columns(g.widen(text, DURATION_WIDTH), DURATION_WIDTH, FRAMES)], "en")
    g.op("Identity", [g.repeat_columns(g.widen(text, TEXT_WIDTH), TEXT_WIDTH, FRAMES)], "asr")
    stage(os.path.join(out, "KokoroAlignment.mlmodelc"), g,
          [value("pred_dur", [1, "t"]), value("d", [1, DURATION_WIDTH, "t"]), value("t_en", [1, TEXT_WIDTH, "t"])],
          [value("en", [1, DURATION_WIDTH, "f"]), value("asr", [1, TEXT_WIDTH, "f"])],
          {"inputs": [feature("pred_dur", "int32", TOKENS), wide("d", "float16", DURATION_WIDTH),
                      wide("t_en", "float16", TEXT_WIDTH)],
           "outputs": [{"name": "en", "dataType": "float16"}, {"name": "asr", "dataType": "float16"}]}, True)

    g = Graph()
    styled = g.scale(g.narrow("en", DURATION_WIDTH), g.op("Add", [g.zero_of("style_s", 128), g.const([[1.0]])]))
    for name in ("F0", "N"):
        g.op("Identity", [styled], name)
    stage(os.path.join(out, "KokoroProsody.mlmodelc"), g,
          [value("en", [1, DURATION_WIDTH, "f"]), value("style_s", [1, 128])],
          [value(name, [1, "f"]) for name in ("F0", "N")],
          {"inputs": [feature("en", "float16", [[1, 1], [DURATION_WIDTH, DURATION_WIDTH], [1, 512 * FRAMES]]),
                      fixed("style_s", "float16", [1, 128])],
           "outputs": [{"name": name, "dataType": "float16"} for name in ("F0", "N")]}, True)

    g = Graph()
    zeros = g.op("Mul", [g.op("Add", [g.op("Add", [g.narrow("asr", TEXT_WIDTH), "F0_curve"]),
                                      g.op("Add", ["N_pred", g.op("Add", ["x_source_0", "x_source_1"])])]),
                         g.const([0.0])])
    ones = g.op("Add", [zeros, g.const([1.0])])
    level = g.op("MatMul", ["style_timbre", g.const(np.ones((128, 1)) / 128)])
    tone = np.sin(2 * np.pi * 440 * np.arange(SAMPLES) / 24000).reshape(1, SAMPLES)
    wave = g.flat(g.op("MatMul", [g.unsqueeze(ones), g.const(tone)]))
    g.op("Identity", [g.scale(wave, level)], "x_pre")
    stage(os.path.join(out, "KokoroVocoder.mlmodelc"), g,
          [value("asr", [1, TEXT_WIDTH, "f"])] +
          [value(n, [1, "f"]) for n in ("F0_curve", "N_pred", "x_source_0", "x_source_1")] +
          [value("style_timbre", [1, 128])], [value("x_pre", [1, "s"])],
          {"inputs": [feature("asr", "float16", [[1, 1], [TEXT_WIDTH, TEXT_WIDTH], [1, 512 * FRAMES]])] +
                     [feature(n, "float16", frames) for n in ("F0_curve", "N_pred", "x_source_0", "x_source_1")] +
                     [fixed("style_timbre", "float16", [1, 128])],
           "outputs": [{"name": "x_pre", "dataType": "float16"}]}, True)


def main():
    out = sys.argv[1]
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    write_stages(os.path.join(out, "current"), True)
    write_stages(os.path.join(out, "legacy"), False)
    write_wide_stages(os.path.join(out, "wide"))
    write_stages(out, True, prosody_outputs=("F0",), only={"prosody"})
    broken = os.path.join(out, "broken.mlmodelc")
    os.makedirs(broken)
    with open(os.path.join(broken, "model.onnx"), "wb") as handle:
        handle.write(b"no network here")
    with open(os.path.join(broken, "model.mil"), "w") as handle:
        handle.write(MARKER)
    with open(os.path.join(out, "shapes.json"), "w") as handle:
        json.dump({"framesPerToken": FRAMES, "samplesPerFrame": SAMPLES}, handle)


if __name__ == "__main__":
    main()
