#!/usr/bin/python3
"""Writes stand-in model bundles for the chunked diarizer's and the CAM++ embedder's tests.

usage: make_diarizer_models.py OUTPUT_FOLDER

Every bundle has the exact input and output names and fixed shapes of the real models:

- "segmentation.mlmodelc": "audio" [1,1,160000] -> "segments" [1,589,7]. Frame f covers samples
  270 f ... 270 f + 990; its mean energy, smoothed over 15 frames, scores class 1 (local
  speaker 0 alone) against a constant silence score, so speech switches speaker 0 on.
- "embedding.mlmodelc": "waveform" [3,160000] + "mask" [3,589] -> "embedding" [3,256]. Per row:
  band powers of 32 Hann-windowed filters (80 Hz ... 4 kHz) per frame, weighted by the mask and
  summed, in logs with their mean removed (the spectral shape of the masked frames), minus a
  centre fitted here between the espeak-ng voices en+m3 and en+f4, projected to 256 values.
  The two voices thus point in opposite directions and one voice's chunks close together.
- Probes, whose outputs copy inputs so tests script scores and see what a model received:
  "segmentation_probe": "segments" = the first 4123 audio values as [1,589,7], "echo" = audio;
  "segmentation_probe8": the same with 8 classes; "segmentation_missing": no "segments";
  "segmentation_flat": "segments" of two dimensions [589,7];
  "embedding_probe": "embedding" = the waveform at 8 chosen positions, the mask at 8 chosen
  positions, then the mask's first 240 values; "embedding_missing": no "embedding"; "embedding_short": "embedding" [3,100].
- CAM++ bundles of 16,000 samples: "campplus_preprocessor": "waveform" [1,16000] -> "features"
  [1,16000] (a copy); "campplus_model": "feats" [1,16000] -> "embedding" [1,192], the first 192
  values; "campplus_zero": all zeros; "campplus_nofeatures" and "campplus_noembedding" without
  their outputs; "campplus_model.mlpackage", the network as an uncompiled package.
- "broken.mlmodelc": a model.onnx that is not a network.
- The offline diarizer's bundles (see offline_models below): "OfflineSegmentation": "audio"
  [n,1,160000], n from 1 to 32 -> "segments" [n,589,7], from the frame energy of a band below
  1.2 kHz (local speaker 0) and one above 1.8 kHz (local speaker 1): silence class 0, low band
  class 1, high band class 2, both class 4. "OfflineSegmentationProbe" (and "...Probe9" with 9
  classes, "...LogProbs" naming its output "log_probs", "...Rank4" with [n,1,589,7]) scores
  class c of frame f with sample 3363 + 38 (7 f + c) of its window (999 + 30 (9 f + c) for 9
  classes). "OfflineFBank": "audio" [1,1,160000] -> "fbank_features" [1,32,589], the logs of
  the embedding filter bank's band powers. "OfflineEmbedding": "fbank_features" + "weights"
  [1,589] -> "embedding" [1,256], the weighted mean of the frames' log powers less its mean,
  projected. "OfflineEmbeddingProbe": "embedding" = weights[0:200], weights[280:335] and the
  sum of the weights. Error variants: "OfflineFBankNoAudio" ("waveform" input),
  "OfflineFBankNoFeatures" ("features" output), "OfflineEmbeddingNoFeatures" ("features" input),
  "OfflineEmbeddingNoWeights" ("mask" input), "OfflineEmbeddingNoEmbedding" ("vector" output).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np
from onnx import helper, numpy_helper

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "coreml"))
from make_test_models import constant, tensor, write_bundle  # noqa: E402

SAMPLES, FRAMES, CLASSES, DIM = 160000, 589, 7, 256
WINDOW, STEP = 991, 270
BANDS = 32
RATE = 16000
OPSET = 11
WAVEFORM_PROBES = [0, 49999, 50000, 79999, 80000, 99999, 100000, 159999]
MASK_PROBES = [0, 183, 184, 185, 294, 295, 296, 588]


def described(inputs, outputs):
    return {"inputs": [{"name": n, "dataType": "float32", "shape": s} for n, s in inputs],
            "outputs": [{"name": n, "dataType": "float32", "shape": s} for n, s in outputs]}


def bundle(out, name, nodes, inputs, outputs, initializers=()):
    write_bundle(os.path.join(out, name + ".mlmodelc"), nodes,
                 [tensor(n, s) for n, s in inputs], [tensor(n, s) for n, s in outputs],
                 list(initializers), described(inputs, outputs), opset=OPSET)


def ints(name, values):
    return numpy_helper.from_array(np.asarray(values, dtype=np.int64), name)


# Segmentation -------------------------------------------------------------------------------

def segmentation(out):
    energy_w = np.full((1, 1, WINDOW), 1.0 / WINDOW, dtype=np.float32)
    smooth_w = np.full((1, 1, 15), 1.0 / 15, dtype=np.float32)
    # Class 0 (silence) scores 1; class 1 scores the smoothed mean energy times 1e4 (a mean
    # square of 1e-4, an RMS of 0.01, is the switch point); the other classes never win.
    head_w = np.zeros((CLASSES, 1, 1), dtype=np.float32)
    head_w[1, 0, 0] = 1e4
    head_b = np.full(CLASSES, -1.0, dtype=np.float32)
    head_b[0] = 1.0
    head_b[1] = 0.0
    bundle(out, "segmentation",
           [helper.make_node("Mul", ["audio", "audio"], ["power"]),
            helper.make_node("Conv", ["power", "energy_w"], ["energy"], kernel_shape=[WINDOW], strides=[STEP]),
            helper.make_node("Conv", ["energy", "smooth_w"], ["smoothed"], kernel_shape=[15], pads=[7, 7]),
            helper.make_node("Conv", ["smoothed", "head_w", "head_b"], ["scores"], kernel_shape=[1]),
            helper.make_node("Transpose", ["scores"], ["segments"], perm=[0, 2, 1])],
           [("audio", [1, 1, SAMPLES])], [("segments", [1, FRAMES, CLASSES])],
           [constant("energy_w", energy_w), constant("smooth_w", smooth_w), constant("head_w", head_w),
            constant("head_b", head_b)])


def segmentation_probes(out):
    def probe(name, classes, output_shape, echo=True):
        nodes = [helper.make_node("Slice", ["audio", "starts", "ends", "axes"], ["head"]),
                 helper.make_node("Reshape", ["head", "shape"], [output_name])]
        outputs = [(output_name, output_shape)]
        if echo:
            nodes.append(helper.make_node("Identity", ["audio"], ["echo"]))
            outputs.append(("echo", [1, 1, SAMPLES]))
        bundle(out, name, nodes, [("audio", [1, 1, SAMPLES])], outputs,
               [ints("starts", [0]), ints("ends", [FRAMES * classes]), ints("axes", [2]),
                ints("shape", output_shape)])

    output_name = "segments"
    probe("segmentation_probe", CLASSES, [1, FRAMES, CLASSES])
    probe("segmentation_probe8", 8, [1, FRAMES, 8])
    probe("segmentation_flat", CLASSES, [FRAMES, CLASSES], echo=False)
    output_name = "scores"
    probe("segmentation_missing", CLASSES, [1, FRAMES, CLASSES], echo=False)


# Embedding ----------------------------------------------------------------------------------

def filter_bank():
    centres = np.geomspace(80.0, 4000.0, BANDS)
    t = np.arange(WINDOW) / RATE
    hann = np.hanning(WINDOW)
    cos = np.array([hann * np.cos(2 * np.pi * f * t) for f in centres])
    sin = np.array([hann * np.sin(2 * np.pi * f * t) for f in centres])
    return np.concatenate([cos, sin]).astype(np.float32) / 32.0


def band_powers(audio, bank):
    """[frames, BANDS] powers of one 160,000-sample row, as the network computes them."""
    frames = np.lib.stride_tricks.sliding_window_view(audio, WINDOW)[::STEP][:FRAMES].astype(np.float64)
    responses = frames @ bank.T.astype(np.float64)
    return responses[:, :BANDS] ** 2 + responses[:, BANDS:] ** 2


def shape_of(powers, mask):
    logs = np.log((powers * mask[:, None]).sum(axis=0) + 1e-6)
    return logs - logs.mean()


def private_environment(folder):
    """espeak-ng opens a sound-server client even when it only writes a file; keep that client's
    state inside the build's temporary folder, never in the user's home, and let it start no
    server of its own."""
    config = os.path.join(folder, "client.conf")
    with open(config, "w") as handle:
        handle.write("autospawn = no\n")
    return dict(os.environ, HOME=folder, XDG_CONFIG_HOME=folder, XDG_RUNTIME_DIR=folder,
                PULSE_CLIENTCONFIG=config, PULSE_SERVER="unix:" + os.path.join(folder, "no-server"))


def speak(text, voice, folder):
    raw = os.path.join(folder, "raw.wav")
    path = os.path.join(folder, "speech.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-w", raw, "--", text], check=True,
                   env=private_environment(folder))
    subprocess.run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", path], check=True)
    with wave.open(path) as handle:
        data = np.frombuffer(handle.readframes(handle.getnframes()), dtype=np.int16)
    return data.astype(np.float32) / 32768.0


def voice_centre(bank):
    """The midpoint of the two test voices' spectral shapes, over a few sentences each."""
    sentences = ["The quarterly numbers look better than we expected last month.",
                 "Please send the revised schedule to everyone before Friday.",
                 "We should talk about the budget for the new project again."]
    shapes = {}
    with tempfile.TemporaryDirectory() as folder:
        for voice in ("en+m3", "en+f4"):
            audio = np.concatenate([speak(s, voice, folder) for s in sentences])
            row = np.zeros(SAMPLES, dtype=np.float32)
            row[:min(SAMPLES, len(audio))] = audio[:SAMPLES]
            powers = band_powers(row, bank)
            active = (powers.sum(axis=1) > 1e-6).astype(np.float64)
            shapes[voice] = shape_of(powers, active)
    return ((shapes["en+m3"] + shapes["en+f4"]) / 2).astype(np.float32)


def embedding(out):
    bank = filter_bank()
    centre = voice_centre(bank)
    rng = np.random.default_rng(6104)
    projection = rng.normal(0, 1, (BANDS, DIM)).astype(np.float32)
    # Removing the mean of the logs is the product with (I - 1/BANDS).
    centring = np.eye(BANDS, dtype=np.float32) - np.float32(1.0 / BANDS)
    centred_projection = (centring @ projection).T.astype(np.float32).copy()
    bias = (-(centre @ projection)).astype(np.float32)
    pair_sum = np.zeros((BANDS, 2 * BANDS, 1), dtype=np.float32)
    for band in range(BANDS):
        pair_sum[band, band, 0] = 1.0
        pair_sum[band, BANDS + band, 0] = 1.0
    bundle(out, "embedding",
           [helper.make_node("Reshape", ["waveform", "rows"], ["signal"]),
            helper.make_node("Conv", ["signal", "bank"], ["responses"], kernel_shape=[WINDOW], strides=[STEP]),
            helper.make_node("Mul", ["responses", "responses"], ["squares"]),
            helper.make_node("Conv", ["squares", "pair_sum"], ["powers"], kernel_shape=[1]),
            helper.make_node("Reshape", ["mask", "mask_rows"], ["weights"]),
            helper.make_node("Mul", ["powers", "weights"], ["weighted"]),
            helper.make_node("ReduceSum", ["weighted"], ["totals"], axes=[2], keepdims=0),
            helper.make_node("Add", ["totals", "floor"], ["floored"]),
            helper.make_node("Log", ["floored"], ["logs"]),
            # (logs - their mean - centre) x projection, as one product: the runtime does not
            # broadcast a [3, 1] difference.
            helper.make_node("Gemm", ["logs", "centred_projection", "bias"], ["embedding"], transB=1)],
           [("waveform", [3, SAMPLES]), ("mask", [3, FRAMES])], [("embedding", [3, DIM])],
           [ints("rows", [3, 1, SAMPLES]), ints("mask_rows", [3, 1, FRAMES]),
            constant("bank", bank[:, None, :]), constant("pair_sum", pair_sum), constant("floor", [1e-6]),
            constant("centred_projection", centred_projection), constant("bias", bias)])


def embedding_probes(out):
    inputs = [("waveform", [3, SAMPLES]), ("mask", [3, FRAMES])]
    slices = [helper.make_node("Slice", ["mask", "starts", "ends", "axes"], ["mask_head"]),
              helper.make_node("Slice", ["waveform", "starts", "ends", "axes"], ["waveform_head"])]
    constants = [ints("starts", [0]), ints("ends", [DIM]), ints("axes", [1])]
    # The probe's embedding: waveform row values at WAVEFORM_PROBES, mask row values at
    # MASK_PROBES, then mask[:, :240], so tests see what the extractor built.
    picks, pick_constants, names = [], [], []
    for source, positions in (("waveform", WAVEFORM_PROBES), ("mask", MASK_PROBES)):
        for position in positions:
            name = "%s_%d" % (source, position)
            picks.append(helper.make_node("Slice", [source, name + "_s", name + "_e", "axes"], [name]))
            pick_constants += [ints(name + "_s", [position]), ints(name + "_e", [position + 1])]
            names.append(name)
    rest = helper.make_node("Slice", ["mask", "starts", "rest_e", "axes"], ["mask_rest"])
    bundle(out, "embedding_probe",
           picks + [rest, helper.make_node("Concat", names + ["mask_rest"], ["embedding"], axis=1)],
           inputs, [("embedding", [3, DIM])],
           constants + pick_constants + [ints("rest_e", [DIM - len(names)])])
    bundle(out, "embedding_missing", slices + [helper.make_node("Add", ["mask_head", "waveform_head"], ["vector"])],
           inputs, [("vector", [3, DIM])], constants)
    # 240 values, fewer than one embedding. (The runtime needs every declared input used.)
    short = [ints("starts", [0]), ints("ends", [80]), ints("axes", [1])]
    bundle(out, "embedding_short", [helper.make_node("Slice", ["mask", "starts", "ends", "axes"], ["mask_head"]),
                                    helper.make_node("Slice", ["waveform", "starts", "ends", "axes"], ["wave_head"]),
                                    helper.make_node("Add", ["mask_head", "wave_head"], ["embedding"])],
           inputs, [("embedding", [3, 80])], short)


# CAM++ --------------------------------------------------------------------------------------

CAMPP_SAMPLES, CAMPP_DIM = 16000, 192


def campplus(out):
    bundle(out, "campplus_preprocessor", [helper.make_node("Identity", ["waveform"], ["features"])],
           [("waveform", [1, CAMPP_SAMPLES])], [("features", [1, CAMPP_SAMPLES])])
    bundle(out, "campplus_nofeatures", [helper.make_node("Identity", ["waveform"], ["fbank"])],
           [("waveform", [1, CAMPP_SAMPLES])], [("fbank", [1, CAMPP_SAMPLES])])
    head = [ints("starts", [0]), ints("ends", [CAMPP_DIM]), ints("axes", [1]), constant("one", [1.0])]
    network = ([helper.make_node("Slice", ["feats", "starts", "ends", "axes"], ["head"]),
                helper.make_node("Mul", ["head", "one"], ["embedding"])],
               [("feats", [1, CAMPP_SAMPLES])], [("embedding", [1, CAMPP_DIM])], head)
    bundle(out, "campplus_model", *network)
    write_bundle(os.path.join(out, "campplus_model.mlpackage"), network[0],
                 [tensor(n, s) for n, s in network[1]], [tensor(n, s) for n, s in network[2]], head,
                 described(network[1], network[2]), opset=OPSET)
    bundle(out, "campplus_zero",
           [helper.make_node("Slice", ["feats", "starts", "ends", "axes"], ["head"]),
            helper.make_node("Mul", ["head", "zero"], ["embedding"])],
           [("feats", [1, CAMPP_SAMPLES])], [("embedding", [1, CAMPP_DIM])], head + [constant("zero", [0.0])])
    bundle(out, "campplus_noembedding",
           [helper.make_node("Slice", ["feats", "starts", "ends", "axes"], ["head"]),
            helper.make_node("Mul", ["head", "one"], ["vector"])],
           [("feats", [1, CAMPP_SAMPLES])], [("vector", [1, CAMPP_DIM])], head)


def broken(out):
    folder = os.path.join(out, "broken.mlmodelc")
    os.makedirs(folder)
    with open(os.path.join(folder, "model.onnx"), "wb") as handle:
        handle.write(b"this is not an ONNX network\n")


# Offline diarizer ----------------------------------------------------------------------------

OFFLINE_BATCH = [[1, 32], [1, 1], [SAMPLES, SAMPLES]]


def offline_bundle(out, name, nodes, inputs, outputs, initializers=(), ranges=None):
    """A bundle whose first input takes 1 to 32 windows when ranges is given."""
    metadata = described([(n, s if not isinstance(s[0], str) else [1] + s[1:]) for n, s in inputs],
                         [(n, s if not isinstance(s[0], str) else [1] + s[1:]) for n, s in outputs])
    if ranges is not None:
        metadata["inputs"][0]["shapeConstraint"] = {"ranges": ranges}
    write_bundle(os.path.join(out, name + ".mlmodelc"), nodes,
                 [tensor(n, s) for n, s in inputs], [tensor(n, s) for n, s in outputs],
                 list(initializers), metadata, opset=OPSET)


def bandpass(low, high, taps=129):
    """A Hamming-windowed sinc band-pass (low 0 for a low-pass, high None for a high-pass)."""
    n = np.arange(taps) - (taps - 1) / 2
    def lowpass(cut):
        return 2 * cut / RATE * np.sinc(2 * cut / RATE * n)
    kernel = (lowpass(high) if high else np.where(n == 0, 1.0, 0.0)) - (lowpass(low) if low else 0)
    return (kernel * np.hamming(taps)).astype(np.float32)


def offline_segmentation(out):
    taps = 129
    kernels = np.stack([bandpass(0, 1200, taps), bandpass(1800, None, taps)])[:, None, :]
    average = np.zeros((2, 2, WINDOW), dtype=np.float32)
    average[0, 0, :] = average[1, 1, :] = 1.0 / WINDOW
    # Per frame: s_low and s_high are the band's log mean square over 1e-5 (an RMS of about
    # 0.003). Scores: class 0 = 0, 1 = s_low, 2 = s_high, 4 = s_low + s_high, the rest -100.
    head_w = np.zeros((CLASSES, 2, 1), dtype=np.float32)
    head_b = np.full(CLASSES, -100.0, dtype=np.float32)
    for c, (a, b) in {0: (0, 0), 1: (1, 0), 2: (0, 1), 4: (1, 1)}.items():
        head_w[c, 0, 0], head_w[c, 1, 0], head_b[c] = a, b, 0.0
    offline_bundle(out, "OfflineSegmentation",
                   [helper.make_node("Conv", ["audio", "bands"], ["filtered"], kernel_shape=[taps],
                                     pads=[taps // 2, taps // 2]),
                    helper.make_node("Mul", ["filtered", "filtered"], ["power"]),
                    helper.make_node("Conv", ["power", "average"], ["energy"], kernel_shape=[WINDOW],
                                     strides=[STEP]),
                    helper.make_node("Add", ["energy", "floor"], ["floored"]),
                    helper.make_node("Log", ["floored"], ["level"]),
                    helper.make_node("Sub", ["level", "threshold"], ["above"]),
                    helper.make_node("Conv", ["above", "head_w", "head_b"], ["scores"], kernel_shape=[1]),
                    helper.make_node("Transpose", ["scores"], ["segments"], perm=[0, 2, 1])],
                   [("audio", ["n", 1, SAMPLES])], [("segments", ["n", FRAMES, CLASSES])],
                   [constant("bands", kernels), constant("average", average), constant("floor", [1e-9]),
                    constant("threshold", [float(np.log(1e-5))]), constant("head_w", head_w),
                    constant("head_b", head_b)], ranges=OFFLINE_BATCH)


def offline_segmentation_probes(out):
    def probe(name, classes, start, step, output, shape):
        nodes = [helper.make_node("Slice", ["audio", "starts", "ends", "axes", "steps"], ["picked"]),
                 helper.make_node("Reshape", ["picked", "shape"], [output])]
        offline_bundle(out, name, nodes, [("audio", ["n", 1, SAMPLES])], [(output, shape)],
                       [ints("starts", [start]), ints("ends", [SAMPLES]), ints("axes", [2]), ints("steps", [step]),
                        ints("shape", [-1] + shape[1:])], ranges=OFFLINE_BATCH)

    probe("OfflineSegmentationProbe", CLASSES, 3363, 38, "segments", ["n", FRAMES, CLASSES])
    probe("OfflineSegmentationProbe9", 9, 999, 30, "segments", ["n", FRAMES, 9])
    probe("OfflineSegmentationLogProbs", CLASSES, 3363, 38, "log_probs", ["n", FRAMES, CLASSES])
    probe("OfflineSegmentationRank4", CLASSES, 3363, 38, "segments", ["n", 1, FRAMES, CLASSES])


def offline_fbank(out):
    bank = filter_bank()
    pair_sum = np.zeros((BANDS, 2 * BANDS, 1), dtype=np.float32)
    for band in range(BANDS):
        pair_sum[band, band, 0] = pair_sum[band, BANDS + band, 0] = 1.0

    def fbank(name, input_name, output_name):
        offline_bundle(out, name,
                       [helper.make_node("Conv", [input_name, "bank"], ["responses"], kernel_shape=[WINDOW],
                                         strides=[STEP]),
                        helper.make_node("Mul", ["responses", "responses"], ["squares"]),
                        helper.make_node("Conv", ["squares", "pair_sum"], ["powers"], kernel_shape=[1]),
                        helper.make_node("Add", ["powers", "floor"], ["floored"]),
                        helper.make_node("Log", ["floored"], [output_name])],
                       [(input_name, [1, 1, SAMPLES])], [(output_name, [1, BANDS, FRAMES])],
                       [constant("bank", bank[:, None, :]), constant("pair_sum", pair_sum), constant("floor", [1e-6])])

    fbank("OfflineFBank", "audio", "fbank_features")
    fbank("OfflineFBankNoAudio", "waveform", "fbank_features")
    fbank("OfflineFBankNoFeatures", "audio", "features")


def offline_embedding(out):
    rng = np.random.default_rng(17105)
    centring = np.eye(BANDS) - np.full((BANDS, BANDS), 1.0 / BANDS)
    projection = (centring @ rng.normal(0, 1, (BANDS, DIM))).astype(np.float32)

    def embedding_model(name, features, weights, output):
        offline_bundle(out, name,
                       [helper.make_node("Reshape", [features, "plane"], ["frames"]),
                        helper.make_node("Reshape", [weights, "column"], ["weight_column"]),
                        helper.make_node("MatMul", ["frames", "weight_column"], ["sums"]),
                        # The weight total in every band's row, so the division needs no broadcast.
                        helper.make_node("Mul", ["frames", "zero"], ["zeros"]),
                        helper.make_node("Add", ["zeros", "one"], ["ones"]),
                        helper.make_node("MatMul", ["ones", "weight_column"], ["totals"]),
                        helper.make_node("Add", ["totals", "tiny"], ["divisor"]),
                        helper.make_node("Div", ["sums", "divisor"], ["means"]),
                        helper.make_node("Reshape", ["means", "row"], ["mean"]),
                        # Less its mean over the bands (the spectral shape), projected: one
                        # matrix does both.
                        helper.make_node("MatMul", ["mean", "projection"], [output])],
                       [(features, [1, BANDS, FRAMES]), (weights, [1, FRAMES])], [(output, [1, DIM])],
                       [ints("plane", [BANDS, FRAMES]), ints("column", [FRAMES, 1]), ints("row", [1, BANDS]),
                        constant("tiny", [1e-6]),
                        constant("zero", [0.0]), constant("one", [1.0]), constant("projection", projection)])

    embedding_model("OfflineEmbedding", "fbank_features", "weights", "embedding")
    embedding_model("OfflineEmbeddingNoFeatures", "features", "weights", "embedding")
    embedding_model("OfflineEmbeddingNoWeights", "fbank_features", "mask", "embedding")
    embedding_model("OfflineEmbeddingNoEmbedding", "fbank_features", "weights", "vector")
    # The probe shows the weights it got: weights[0:200], weights[280:335], then their sum; the
    # features count only through a zero factor (the runtime needs every input used).
    offline_bundle(out, "OfflineEmbeddingProbe",
                   [helper.make_node("Slice", ["weights", "a_s", "a_e", "axes"], ["head"]),
                    helper.make_node("Slice", ["weights", "b_s", "b_e", "axes"], ["middle"]),
                    helper.make_node("ReduceSum", ["weights"], ["total"], axes=[1], keepdims=1),
                    helper.make_node("ReduceSum", ["fbank_features"], ["energy"], axes=[1, 2], keepdims=0),
                    helper.make_node("Mul", ["energy", "zero"], ["nothing"]),
                    helper.make_node("Add", ["total", "nothing"], ["total_used"]),
                    helper.make_node("Concat", ["head", "middle", "total_used"], ["embedding"], axis=1)],
                   [("fbank_features", [1, BANDS, FRAMES]), ("weights", [1, FRAMES])], [("embedding", [1, DIM])],
                   [ints("a_s", [0]), ints("a_e", [200]), ints("b_s", [280]), ints("b_e", [335]), ints("axes", [1]),
                    constant("zero", [0.0])])


def offline_models(out):
    offline_segmentation(out)
    offline_segmentation_probes(out)
    offline_fbank(out)
    offline_embedding(out)


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    segmentation(out)
    segmentation_probes(out)
    embedding(out)
    embedding_probes(out)
    campplus(out)
    broken(out)
    offline_models(out)
    with open(os.path.join(out, "stamp"), "w") as handle:
        handle.write("diarizer test models\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
