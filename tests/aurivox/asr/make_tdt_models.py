#!/usr/bin/python3
"""Writes the tiny transducer model bundles the recognizer's tests load.

usage: make_tdt_models.py OUTPUT_FOLDER

Decode models (folder root):
  scripted_joint.mlmodelc        joint over a 1024-wide frame that reads its decision from the
                                 frame itself: token_id = frame[0], token_prob = frame[1],
                                 duration = frame[2] (a bin index); decoder_step is read and ignored
  scripted_joint_topk.mlmodelc   the same plus top_k_ids = frame[3:3+K], top_k_logits =
                                 frame[3+K:3+2K], K = 8
  joint_ids_only.mlmodelc        top_k_ids without top_k_logits
  joint_topk_mismatch.mlmodelc   8 top_k_ids, 6 top_k_logits
  joint_no_prob.mlmodelc         no description, and no token_prob output
  decoder.mlmodelc               prediction network, 2 layers: decoder = the label on all 640
                                 values ([1, 640, 1]), h_out = h_in + 1 (so the hidden state counts
                                 the network's runs), c_out = the label on every value
  broken.mlmodelc                a model.onnx that is no network

  encoder_full_mel.mlmodelc      a tone-coded encoder that outputs zeros unless "mel_length"
                                 declares all 188 frames
  encoder_aligned_length.mlmodelc  one that also takes "audio_length" and outputs zeros unless
                                 it is exactly "mel_length" whole frames
  encoder_no_length.mlmodelc     a tone-coded encoder without the "encoder_length" output

Model sets ("sets/<folder>/"), one per version with the bundle names and features the
recognizer expects, and a vocabulary holding a piece "\u2581t<id>" for every id below the blank
id. The sets are tone-coded: a sine of 250·k Hz (k = 1..31) names token 25·k. The front end
measures each tone's power per 1280-sample frame (188 frames per 240000-sample window), the
encoder passes the powers on, and the joint emits a frame's token when the prediction network
carries another one (so a tone gives its token once), blank otherwise.
"""
import json
import os
import shutil
import sys

import numpy as np
from onnx import helper, numpy_helper

# The bundle writer and tensor helpers of the Core ML stand-in's own test models.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "coreml"))
from make_test_models import constant, tensor, write_bundle  # noqa: E402

HIDDEN = 640
TOP_K = 8


def shape_constant(name, shape):
    return numpy_helper.from_array(np.asarray(shape, dtype=np.int64), name)


def feature(name, shape, data_type="float32"):
    return {"name": name, "dataType": data_type, "shape": shape}


def selector(width, rows):
    """A [width, len(rows)] matrix whose column j picks frame value rows[j]."""
    matrix = np.zeros((width, len(rows)), dtype=np.float32)
    for column, row in enumerate(rows):
        matrix[row, column] = 1
    return matrix


def joint(folder, width=1024, ids=0, logits=0, describe=True, with_prob=True):
    """The scripted joint: each output is a fixed selection of encoder_step values."""
    nodes = [helper.make_node("Reshape", ["encoder_step", "frame_shape"], ["frame"]),
             helper.make_node("Reshape", ["decoder_step", "projection_shape"], ["projection"]),
             helper.make_node("MatMul", ["projection", "ignore"], ["nothing"])]
    initializers = [shape_constant("frame_shape", [1, width]), shape_constant("projection_shape", [1, HIDDEN]),
                    constant("ignore", np.zeros((HIDDEN, 1))), shape_constant("one_shape", [1, 1, 1])]
    outputs, described = [], []

    def pick(name, rows, shape, data_type):
        initializers.append(constant(name + "_pick", selector(width, rows)))
        initializers.append(shape_constant(name + "_shape", shape))
        nodes.append(helper.make_node("MatMul", ["frame", name + "_pick"], [name + "_flat"]))
        if name == "token_id":  # the projection is read, so the network takes it as an input
            nodes.append(helper.make_node("Add", [name + "_flat", "nothing"], [name + "_used"]))
            nodes.append(helper.make_node("Reshape", [name + "_used", name + "_shape"], [name]))
        else:
            nodes.append(helper.make_node("Reshape", [name + "_flat", name + "_shape"], [name]))
        outputs.append(tensor(name, shape))
        described.append(feature(name, shape, data_type))

    pick("token_id", [0], [1, 1, 1], "int32")
    if with_prob:
        pick("token_prob", [1], [1, 1, 1], "float32")
    pick("duration", [2], [1, 1, 1], "int32")
    if ids:
        pick("top_k_ids", list(range(3, 3 + ids)), [1, ids], "int32")
    if logits:
        pick("top_k_logits", list(range(3 + TOP_K, 3 + TOP_K + logits)), [1, logits], "float32")
    metadata = {"inputs": [feature("encoder_step", [1, width, 1]), feature("decoder_step", [1, HIDDEN, 1])],
                "outputs": described} if describe else None
    write_bundle(folder, nodes, [tensor("encoder_step", [1, width, 1]), tensor("decoder_step", [1, HIDDEN, 1])],
                 outputs, initializers, metadata)


def decoder(folder, layers=2):
    nodes = [helper.make_node("MatMul", ["targets", "ones"], ["label_row"]),
             helper.make_node("Reshape", ["target_length", "pair_shape"], ["length_pair"]),
             helper.make_node("MatMul", ["length_pair", "zeros"], ["length_row"]),
             helper.make_node("Add", ["label_row", "length_row"], ["projection_row"]),
             helper.make_node("Reshape", ["projection_row", "decoder_shape"], ["decoder"]),
             helper.make_node("Add", ["h_in", "one"], ["h_out"]),
             helper.make_node("Reshape", ["projection_row", "layer_shape"], ["label_layer"]),
             helper.make_node("Concat", ["label_layer"] * layers, ["label_layers"], axis=0),
             helper.make_node("Mul", ["c_in", "zero"], ["cleared"]),
             helper.make_node("Add", ["label_layers", "cleared"], ["c_out"])]
    initializers = [constant("ones", np.ones((1, HIDDEN))), constant("zeros", np.zeros((1, HIDDEN))),
                    shape_constant("pair_shape", [1, 1]), shape_constant("decoder_shape", [1, HIDDEN, 1]),
                    shape_constant("layer_shape", [1, 1, HIDDEN]), constant("one", [1.0]),
                    constant("zero", [0.0])]
    state = [layers, 1, HIDDEN]
    write_bundle(folder, nodes,
                 [tensor("targets", [1, 1]), tensor("target_length", [1]), tensor("h_in", state),
                  tensor("c_in", state)],
                 [tensor("decoder", [1, HIDDEN, 1]), tensor("h_out", state), tensor("c_out", state)],
                 initializers,
                 {"inputs": [feature("targets", [1, 1], "int32"), feature("target_length", [1], "int32"),
                             feature("h_in", state), feature("c_in", state)],
                  "outputs": [feature("decoder", [1, HIDDEN, 1]), feature("h_out", state),
                              feature("c_out", state)]})


SAMPLES, MEL_BINS, FRAME = 240000, 128, 1280
FRAMES = -(-SAMPLES // FRAME)  # 188 encoder frames, the last one half audio
RATE = 16000
# Tone k (1..31) is a sine of 250·k Hz; it names the token id f / 10 (25, 50, ..., 775). Each
# tone makes a whole number of cycles over one 1280-sample frame, so the tones of a frame
# that starts on a frame boundary are orthogonal.
TONES = 31
TONE_STEP_HZ = 250


def tone_token(k):
    return TONE_STEP_HZ * k // 10


def tone_powers(nodes, initializers, audio, name):
    """audio [1, SAMPLES] to the power of each tone in each frame, [FRAMES, TONES]: a sine of
    amplitude a gives a²."""
    n = np.arange(FRAME)
    basis = np.zeros((FRAME, 2 * TONES), dtype=np.float32)
    pair_sum = np.zeros((2 * TONES, TONES), dtype=np.float32)
    for k in range(1, TONES + 1):
        w = 2 * np.pi * TONE_STEP_HZ * k * n / RATE
        basis[:, 2 * (k - 1)] = np.cos(w) / (FRAME / 2)
        basis[:, 2 * (k - 1) + 1] = np.sin(w) / (FRAME / 2)
        pair_sum[2 * (k - 1):2 * k, k - 1] = 1
    initializers += [constant(name + "_pad", np.zeros((1, FRAMES * FRAME - SAMPLES))),
                     shape_constant(name + "_frames", [FRAMES, FRAME]), constant(name + "_basis", basis),
                     constant(name + "_pair_sum", pair_sum)]
    nodes += [helper.make_node("Concat", [audio, name + "_pad"], [name + "_padded"], axis=1),
              helper.make_node("Reshape", [name + "_padded", name + "_frames"], [name + "_framed"]),
              helper.make_node("MatMul", [name + "_framed", name + "_basis"], [name + "_projected"]),
              helper.make_node("Mul", [name + "_projected", name + "_projected"], [name + "_squared"]),
              helper.make_node("MatMul", [name + "_squared", name + "_pair_sum"], [name])]


def frames_of(nodes, initializers, length, name):
    """A sample count to its frame count, rounded up (the int32 output rounds to nearest)."""
    initializers += [constant(name + "_round_up", [FRAME / 2 - 0.5]), constant(name + "_per_frame", [1 / FRAME])]
    nodes += [helper.make_node("Add", [length, name + "_round_up"], [name + "_raised"]),
              helper.make_node("Mul", [name + "_raised", name + "_per_frame"], [name])]


def channel_major(nodes, initializers, rows, width, name):
    """[FRAMES, TONES] to [1, width, FRAMES], tone k - 1 in channel k - 1, the rest zero."""
    initializers += [constant(name + "_spread", np.eye(TONES, width)),
                     shape_constant(name + "_shape", [1, FRAMES, width])]
    nodes += [helper.make_node("MatMul", [rows, name + "_spread"], [name + "_wide"]),
              helper.make_node("Reshape", [name + "_wide", name + "_shape"], [name + "_time_major"]),
              helper.make_node("Transpose", [name + "_time_major"], [name], perm=[0, 2, 1])]


def preprocessor(folder, fused_width=None):
    """Tone-coded front end. Split: "mel" [1, 128, 188] holds in channel k - 1 the power of
    tone k per frame, "mel_length" the frames of "audio_length", rounded up. Fused: the same
    as "encoder" [1, width, 188] and "encoder_length"."""
    nodes, initializers = [], []
    tone_powers(nodes, initializers, "audio_signal", "powers")
    features, length = ("encoder", "encoder_length") if fused_width else ("mel", "mel_length")
    channel_major(nodes, initializers, "powers", fused_width or MEL_BINS, features)
    frames_of(nodes, initializers, "audio_length", length)
    outputs = [(features, [1, fused_width or MEL_BINS, FRAMES]), (length, [1])]
    write_bundle(folder, nodes, [tensor("audio_signal", [1, SAMPLES]), tensor("audio_length", [1])],
                 [tensor(name, shape) for name, shape in outputs], initializers,
                 {"inputs": [feature("audio_signal", [1, SAMPLES]), feature("audio_length", [1], "int32")],
                  "outputs": [feature(name, shape, "int32" if name.endswith("_length") else "float32")
                              for name, shape in outputs]})


def encoder(folder, time_major=False, width=1024, gate=None):
    """"mel" to "encoder" [1, width, frames] (or [1, frames, width]), mel channel c in encoder
    channel c, and "encoder_length" = "mel_length". A gate silences the whole output:
    "full_mel" unless "mel_length" declares all 188 frames; "aligned_length" (which also
    takes "audio_length") unless "audio_length" is exactly "mel_length" whole frames."""
    initializers = [constant("widen", np.eye(MEL_BINS, width)), constant("one", [1.0]),
                    shape_constant("scalar", [1, 1])]
    nodes = [helper.make_node("Transpose", ["mel"], ["mel_rows"], perm=[0, 2, 1]),
             helper.make_node("MatMul", ["mel_rows", "widen"], ["rows"]),
             helper.make_node("Reshape", ["mel_length", "scalar"], ["frames"])]
    inputs = [("mel", [1, MEL_BINS, FRAMES], "float32"), ("mel_length", [1], "int32")]
    # The gate is worked out on [1, 1] tensors and spread over the output's shape: the
    # runtime takes element-wise operations of two computed tensors only at equal shapes of
    # at least two dimensions.
    if gate == "full_mel":
        # open = min(1, relu(mel_length - 187))
        initializers.append(constant("all_but_one", [FRAMES - 1.0]))
        nodes += [helper.make_node("Sub", ["frames", "all_but_one"], ["excess"]),
                  helper.make_node("Relu", ["excess"], ["some"]),
                  helper.make_node("Sub", ["one", "some"], ["short"]),
                  helper.make_node("Relu", ["short"], ["closed"]),
                  helper.make_node("Sub", ["one", "closed"], ["open"])]
    elif gate == "aligned_length":
        # open = relu(1 - |mel_length · 1280 - audio_length|)
        inputs.append(("audio_length", [1], "int32"))
        initializers += [constant("frame", [float(FRAME)]), constant("minus", [-1.0])]
        nodes += [helper.make_node("Reshape", ["audio_length", "scalar"], ["samples"]),
                  helper.make_node("Mul", ["frames", "frame"], ["frame_samples"]),
                  helper.make_node("Sub", ["frame_samples", "samples"], ["offset"]),
                  helper.make_node("Mul", ["offset", "minus"], ["negated"]),
                  helper.make_node("Relu", ["offset"], ["above"]),
                  helper.make_node("Relu", ["negated"], ["below"]),
                  helper.make_node("Add", ["above", "below"], ["distance"]),
                  helper.make_node("Sub", ["one", "distance"], ["nearness"]),
                  helper.make_node("Relu", ["nearness"], ["open"])]
    elif gate == "no_length":
        # "mel_length" is read (the runtime refuses an unused input) but not passed on.
        initializers.append(constant("zero", [0.0]))
        nodes += [helper.make_node("Mul", ["frames", "zero"], ["none"]),
                  helper.make_node("Add", ["none", "one"], ["open"])]
    if gate:
        initializers += [constant("spread", np.ones((1, FRAMES * width))),
                         shape_constant("rows_shape", [1, FRAMES, width])]
        nodes += [helper.make_node("MatMul", ["open", "spread"], ["open_flat"]),
                  helper.make_node("Reshape", ["open_flat", "rows_shape"], ["open_rows"]),
                  helper.make_node("Mul", ["rows", "open_rows"], ["gated"])]
    rows = "gated" if gate else "rows"
    shape = [1, FRAMES, width] if time_major else [1, width, FRAMES]
    if time_major:
        nodes.append(helper.make_node("Identity", [rows], ["encoder"]))
    else:
        nodes.append(helper.make_node("Transpose", [rows], ["encoder"], perm=[0, 2, 1]))
    outputs = [("encoder", shape, "float32")]
    if gate != "no_length":
        nodes.append(helper.make_node("Identity", ["mel_length"], ["encoder_length"]))
        outputs.append(("encoder_length", [1], "int32"))
    write_bundle(folder, nodes, [tensor(name, shape_) for name, shape_, _ in inputs],
                 [tensor(name, shape_) for name, shape_, _ in outputs], initializers,
                 {"inputs": [feature(name, shape_, kind) for name, shape_, kind in inputs],
                  "outputs": [feature(name, shape_, kind) for name, shape_, kind in outputs]})


def tone_joint(folder, width, blank, top_k=False):
    """Emits the token of the frame's tone when the prediction network's projection (the last
    token on all 640 values, see decoder) holds another token, else blank; always duration
    bin 1 and probability 0.95. With top-K: ids [token, blank, 0, ...], logits [5, 0, -50, ...]."""
    ids = np.zeros((TONES, 1), dtype=np.float32)
    for k in range(1, TONES + 1):
        ids[k - 1, 0] = tone_token(k)
    initializers = [shape_constant("frame_shape", [1, width]), shape_constant("projection_shape", [1, HIDDEN]),
                    constant("tone_pick", selector(width, range(TONES))), constant("tone_ids", ids),
                    constant("tone_ones", np.ones((TONES, 1))), constant("mean", np.full((HIDDEN, 1), 1 / HIDDEN)),
                    constant("tiny", [1e-30]), constant("one", [1.0]), constant("minus", [-1.0]),
                    constant("floor", [1e-6]), constant("steep", [1e8]), constant("quarter", [0.25]),
                    constant("four", [4.0]), constant("blank_id", [float(blank)]),
                    constant("zero", [0.0]), constant("probability", [0.95]), constant("bin", [1.0]),
                    shape_constant("one_shape", [1, 1, 1])]
    nodes = [helper.make_node("Reshape", ["encoder_step", "frame_shape"], ["frame"]),
             helper.make_node("Reshape", ["decoder_step", "projection_shape"], ["projection"]),
             helper.make_node("MatMul", ["frame", "tone_pick"], ["powers"]),
             helper.make_node("MatMul", ["powers", "tone_ones"], ["total"]),
             # heard = Σ p²·id / Σ p²: the squares keep a little leakage between tones from
             # moving the id
             helper.make_node("Mul", ["powers", "powers"], ["squares"]),
             helper.make_node("MatMul", ["squares", "tone_ones"], ["square_total"]),
             helper.make_node("MatMul", ["squares", "tone_ids"], ["weighted"]),
             helper.make_node("Add", ["square_total", "tiny"], ["divisor"]),
             helper.make_node("Div", ["weighted", "divisor"], ["heard"]),
             # present = min(1, relu(total - 10⁻⁶) · 10⁸): a tone of amplitude 0.002 or more
             helper.make_node("Sub", ["total", "floor"], ["loudness"]),
             helper.make_node("Relu", ["loudness"], ["loud"]),
             helper.make_node("Mul", ["loud", "steep"], ["loud_steep"]),
             helper.make_node("Sub", ["one", "loud_steep"], ["quiet_part"]),
             helper.make_node("Relu", ["quiet_part"], ["quiet"]),
             helper.make_node("Sub", ["one", "quiet"], ["present"]),
             # changed = min(1, relu(|heard - last| - 0.25) · 4)
             helper.make_node("MatMul", ["projection", "mean"], ["last"]),
             helper.make_node("Sub", ["heard", "last"], ["change"]),
             helper.make_node("Mul", ["change", "minus"], ["back"]),
             helper.make_node("Relu", ["change"], ["up"]),
             helper.make_node("Relu", ["back"], ["down"]),
             helper.make_node("Add", ["up", "down"], ["distance"]),
             helper.make_node("Sub", ["distance", "quarter"], ["beyond"]),
             helper.make_node("Relu", ["beyond"], ["apart"]),
             helper.make_node("Mul", ["apart", "four"], ["apart_steep"]),
             helper.make_node("Sub", ["one", "apart_steep"], ["same_part"]),
             helper.make_node("Relu", ["same_part"], ["same"]),
             helper.make_node("Sub", ["one", "same"], ["changed"]),
             helper.make_node("Mul", ["present", "changed"], ["emit"]),
             # token = blank + emit · (heard - blank)
             helper.make_node("Sub", ["heard", "blank_id"], ["from_blank"]),
             helper.make_node("Mul", ["emit", "from_blank"], ["step"]),
             helper.make_node("Add", ["step", "blank_id"], ["token_flat"]),
             helper.make_node("Reshape", ["token_flat", "one_shape"], ["token_id"]),
             helper.make_node("Mul", ["total", "zero"], ["nothing"]),
             helper.make_node("Add", ["nothing", "probability"], ["prob_flat"]),
             helper.make_node("Reshape", ["prob_flat", "one_shape"], ["token_prob"]),
             helper.make_node("Add", ["nothing", "bin"], ["bin_flat"]),
             helper.make_node("Reshape", ["bin_flat", "one_shape"], ["duration"])]
    outputs = [("token_id", [1, 1, 1], "int32"), ("token_prob", [1, 1, 1], "float32"),
               ("duration", [1, 1, 1], "int32")]
    if top_k:
        first = np.zeros((1, TOP_K), dtype=np.float32)
        first[0, 0] = 1
        rest = np.zeros((1, TOP_K), dtype=np.float32)
        rest[0, 1] = blank
        logits = np.full((1, TOP_K), -50.0, dtype=np.float32)
        logits[0, :2] = [5, 0]
        initializers += [constant("first_slot", first), constant("other_ids", rest), constant("logits", logits)]
        nodes += [helper.make_node("MatMul", ["token_flat", "first_slot"], ["token_slot"]),
                  helper.make_node("Add", ["token_slot", "other_ids"], ["top_k_ids"]),
                  helper.make_node("MatMul", ["nothing", "first_slot"], ["no_logits"]),
                  helper.make_node("Add", ["no_logits", "logits"], ["top_k_logits"])]
        outputs += [("top_k_ids", [1, TOP_K], "int32"), ("top_k_logits", [1, TOP_K], "float32")]
    write_bundle(folder, nodes, [tensor("encoder_step", [1, width, 1]), tensor("decoder_step", [1, HIDDEN, 1])],
                 [tensor(name, shape) for name, shape, _ in outputs], initializers,
                 {"inputs": [feature("encoder_step", [1, width, 1]), feature("decoder_step", [1, HIDDEN, 1])],
                  "outputs": [feature(name, shape, kind) for name, shape, kind in outputs]})


# folder, blank id, decoder layers, encoder width, files: (preprocessor kind, encoders, decoder, joint, vocab)
SETS = [
    ("parakeet-tdt-0.6b-v2", 1024, 2, 1024, ["Encoder.mlmodelc"], "Decoder.mlmodelc", "JointDecision.mlmodelc",
     "parakeet_vocab.json", False),
    ("parakeet-tdt-0.6b-v3", 8192, 2, 1024, ["Encoder.mlmodelc", "Encoder_v2.mlmodelc", "EncoderInt4.mlmodelc"],
     "Decoder.mlmodelc", "JointDecisionv3.mlmodelc", "parakeet_vocab.json", True),
    ("parakeet-brisle", 8192, 2, 1024, ["Encoder.mlmodelc"], "Decoder.mlmodelc", "JointDecisionv3.mlmodelc",
     "parakeet_vocab.json", True),
    ("parakeet-vantor", 8192, 2, 1024, ["Encoder.mlmodelc"], "Decoder.mlmodelc", "JointDecisionv3.mlmodelc",
     "parakeet_vocab.json", True),
    ("parakeet-tdt-ctc-110m", 1024, 1, 512, [], "Decoder.mlmodelc", "JointDecision.mlmodelc",
     "parakeet_vocab.json", False),
    ("parakeet-ja", 3072, 2, 1024, ["Encoder.mlmodelc"], "Decoderv2.mlmodelc", "Jointerv2.mlmodelc", "vocab.json",
     False),
]


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)

    joint(os.path.join(out, "scripted_joint.mlmodelc"))
    joint(os.path.join(out, "scripted_joint_topk.mlmodelc"), ids=TOP_K, logits=TOP_K)
    joint(os.path.join(out, "joint_ids_only.mlmodelc"), ids=TOP_K)
    joint(os.path.join(out, "joint_topk_mismatch.mlmodelc"), ids=8, logits=6)
    joint(os.path.join(out, "joint_no_prob.mlmodelc"), describe=False, with_prob=False)
    decoder(os.path.join(out, "decoder.mlmodelc"))
    # v3 encoders that decode only under some length declarations.
    encoder(os.path.join(out, "encoder_full_mel.mlmodelc"), gate="full_mel")
    encoder(os.path.join(out, "encoder_aligned_length.mlmodelc"), gate="aligned_length")
    encoder(os.path.join(out, "encoder_no_length.mlmodelc"), gate="no_length")
    os.makedirs(os.path.join(out, "broken.mlmodelc"))
    with open(os.path.join(out, "broken.mlmodelc", "model.onnx"), "wb") as broken:
        broken.write(b"not a network")

    for folder, blank, layers, width, encoders, decoder_name, joint_name, vocab, top_k in SETS:
        at = os.path.join(out, "sets", folder)
        preprocessor(os.path.join(at, "Preprocessor.mlmodelc"), None if encoders else width)
        for index, name in enumerate(encoders):
            # Both layouts occur: the precision variants of v3 are time-major.
            encoder(os.path.join(at, name), time_major=index > 0, width=width)
        decoder(os.path.join(at, decoder_name), layers)
        tone_joint(os.path.join(at, joint_name), width, blank, top_k)
        with open(os.path.join(at, vocab), "w") as out_vocab:
            json.dump(["\u2581t%d" % i for i in range(blank)], out_vocab)

    with open(os.path.join(out, "models.json"), "w") as done:
        json.dump({"sets": [entry[0] for entry in SETS]}, done)


if __name__ == "__main__":
    main(sys.argv[1])
