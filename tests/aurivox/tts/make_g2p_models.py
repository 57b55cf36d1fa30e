#!/usr/bin/python3
"""Writes tiny stand-ins for the two neural grapheme-to-phoneme models (English and
multilingual), with the feature names of the real ones and decoders whose choices are scripted.

usage: make_g2p_models.py OUTPUT_FOLDER

Every decoder's logits peak, at each position, at a target id (logit -(id - target)^2), so the
greedy choice is the target; rows past the prefix are read by position, the caller reading the
row of the prefix's last token. V is 300 for every decoder.

english/ (encoder "G2PEncoder.mlmodelc", hidden states = input ids; "probe/G2PEncoder.mlmodelc"
gives input ids + 10) and one folder per decoder, each with "G2PDecoder.mlmodelc":
- scripted: next id = last input id + 4; the end id 2 once the prefix holds as many tokens as
  the word has characters (encoder length - 2);
- endless: next id = last input id + 4, never the end id;
- echo: row r peaks at the r-th hidden state, then a row of the end id;
- positions: next id = the last position id + 10, never the end id;
- mask: next id = 10 - (sum of the last column of the causal mask) / 10000, never the end id;
- table: fixed rows 5 = 7 (a tie), all -inf, 1, 3, 250, 9, then the end id;
- dropped: fixed rows 0, 3, then the end id.
multilingual/ (encoder "MultilingualG2PEncoder.mlmodelc", last_hidden_state = input ids) and
one folder per decoder, each with "MultilingualG2PDecoder.mlmodelc":
- scripted: 100 after the start id 0, else the last input id + 1; the end id 1 once the
  sequence holds (encoder length - 7) generated ids (the word's length after "<fra>: ");
- endless: always 100 (byte "a"), never the end id;
- echo: row r peaks at the r-th input id, then a row of the end id;
- table: fixed rows 0, 2, 299, 100, 35, 101, then the end id ("a b" with dropped ids);
- invalid: fixed rows 131 (a lone continuation byte), then the end id.
"""
import json
import os
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "coreml"))
import make_test_models  # noqa: E402
from make_test_models import write_bundle  # noqa: E402
from onnx import TensorProto, helper  # noqa: E402

V = 300
OPSET = 11
PREFIX_BYTES = len("<fra>: ")


class Graph(make_test_models.Graph):
    def reshape(self, x, shape, output=None):
        return self.op("Reshape", [x, self.ints(shape)], output)

    def add(self, a, b):
        return self.op("Add", [a, b])

    def mul(self, a, b):
        return self.op("Mul", [a, b])

    def zero(self, x):
        return self.mul(x, self.const([0.0]))

    # The mean of each row of a [1, c, 1, w] value as [1, c] (OpenCV's reductions and products
    # over an inner dimension do not follow changing input shapes; its pooling does).
    def row_means(self, x4):
        return self.reshape(self.op("GlobalAveragePool", [x4]), [1, -1])

    # The sum of a [1, n] value as [1, 1]: its mean over the mean of a softmax of zeros (1 / n).
    def total(self, x):
        mean = self.row_means(self.reshape(x, [1, 1, 1, -1]))
        share = self.row_means(self.reshape(self.op("Softmax", [self.zero(x)], axis=1), [1, 1, 1, -1]))
        return self.op("Div", [mean, share])

    # The column sums of a [1, l, l] value as [1, l].
    def column_sums(self, m, ones):
        means = self.row_means(self.op("Unsqueeze", [self.op("Transpose", [m], perm=[0, 2, 1])], axes=[2]))
        share = self.row_means(self.reshape(self.op("Softmax", [self.zero(ones)], axis=1), [1, 1, 1, -1]))
        return self.op("Div", [means, self.scale(ones, share)])

    # [1, n] times a [1, 1] network value, without broadcasting between two network values.
    def scale(self, x, factor):
        return self.reshape(self.op("MatMul", [self.reshape(x, [1, -1, 1]), self.reshape(factor, [1, 1, 1])]), [1, -1])

    # [1, K] targets to [1, K, V] logits peaking at each target.
    def peaked(self, targets, output=None):
        t3 = self.reshape(targets, [1, -1, 1])
        ids = np.arange(V, dtype=np.float32).reshape(1, V)
        cross = self.op("MatMul", [t3, self.const(2 * ids)])
        square = self.op("MatMul", [self.mul(t3, t3), self.const(np.ones((1, V)))])
        logits = self.op("Sub", [self.op("Sub", [cross, square]), self.const((ids * ids).reshape(V))])
        return logits

    def with_end(self, logits, scores, end_id, output):
        end = np.zeros((1, V), dtype=np.float32)
        end[0, end_id] = 1.0
        return self.op("Add", [logits, self.op("MatMul", [self.reshape(scores, [1, -1, 1]), self.const(end)])], output)

    # A row that peaks at `end_id` after the given [1, K, V] rows.
    def then_end(self, logits, end_id, output):
        row = -(np.arange(V, dtype=np.float32) - end_id) ** 2
        return self.op("Concat", [logits, self.const(row.reshape(1, 1, V))], output, axis=1)

    # Fixed rows (a list of V-value rows, -inf allowed), as a network output reading `zero`.
    def table(self, rows, zero, output):
        table = np.asarray(rows, dtype=np.float32).reshape(1, -1)
        one = self.reshape(self.add(zero, self.const([[1.0]])), [1, 1, 1])
        return self.reshape(self.op("MatMul", [one, self.const(table)]), [1, len(rows), V], output)


def peak_row(target):
    return -(np.arange(V, dtype=np.float32) - target) ** 2


def tie_row(a, b):
    row = np.full(V, -1000.0, dtype=np.float32)
    row[a] = row[b] = 0.0
    return row


def ints(name):
    return helper.make_tensor_value_info(name, TensorProto.INT32, None)


def value(name, shape):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


def feature(name, data_type, ranges):
    return {"name": name, "dataType": data_type, "shapeConstraint": {"ranges": ranges}}


SEQ = [[1, 1], [1, 512]]


def english_encoder(folder, offset):
    g = Graph()
    g.op("Add", ["input_ids", g.const([float(offset)])], "encoder_hidden_states")
    write_bundle(folder, g.nodes, [value("input_ids", [1, "n"])], [value("encoder_hidden_states", [1, "n"])],
                 g.inits, {"inputs": [feature("input_ids", "int32", SEQ)],
                           "outputs": [{"name": "encoder_hidden_states", "dataType": "float32"}]}, OPSET)


def english_decoder(folder, kind):
    g = Graph()
    x, h, p, m = "decoder_input_ids", "encoder_hidden_states", "position_ids", "causal_mask"
    ones = g.add(g.zero(x), g.const([1.0]))
    columns = g.column_sums(m, ones)
    count = g.total(g.add(g.zero(h), g.const([1.0])))
    count_l = g.scale(ones, count)
    zero_l = g.zero(g.add(g.add(g.add(x, p), columns), count_l))
    never = g.add(g.mul(ones, g.const([-1e6])), zero_l)
    if kind == "scripted":
        g.with_end(g.peaked(g.add(g.add(x, g.const([4.0])), zero_l)),
                   g.mul(g.add(g.op("Sub", [p, count_l]), g.const([0.5])), g.const([1e6])), 2, "logits")
    elif kind == "endless":
        g.with_end(g.peaked(g.add(g.add(x, g.const([4.0])), zero_l)), never, 2, "logits")
    elif kind == "positions":
        g.with_end(g.peaked(g.add(g.add(p, g.const([10.0])), zero_l)), never, 2, "logits")
    elif kind == "mask":
        target = g.add(g.add(g.mul(columns, g.const([-1e-4])), g.const([10.0])), zero_l)
        g.with_end(g.peaked(target), never, 2, "logits")
    elif kind == "echo":
        shift = g.scale(g.add(g.zero(h), g.const([1.0])), g.total(zero_l))
        g.then_end(g.peaked(g.add(h, g.zero(shift))), 2, "logits")
    else:
        rows = {"table": [tie_row(5, 7), np.full(V, -np.inf), peak_row(1), peak_row(3), peak_row(250), peak_row(9),
                          peak_row(2)],
                "dropped": [peak_row(0), peak_row(3), peak_row(2)]}[kind]
        g.table(rows, g.add(g.total(zero_l), g.zero(count)), "logits")
    write_bundle(folder, g.nodes,
                 [value(x, [1, "l"]), value(h, [1, "n"]), value(p, [1, "l"]), value(m, [1, "l", "l"])],
                 [value("logits", [1, "r", V])], g.inits,
                 {"inputs": [feature(x, "int32", SEQ), feature(h, "float32", SEQ), feature(p, "int32", SEQ),
                             feature(m, "float32", [[1, 1], [1, 512], [1, 512]])],
                  "outputs": [{"name": "logits", "dataType": "float32"}]}, OPSET)


def multilingual_encoder(folder):
    g = Graph()
    g.op("Add", ["input_ids", g.zero("attention_mask")], "last_hidden_state")
    write_bundle(folder, g.nodes, [value("input_ids", [1, "n"]), value("attention_mask", [1, "n"])],
                 [value("last_hidden_state", [1, "n"])], g.inits,
                 {"inputs": [feature("input_ids", "int32", SEQ), feature("attention_mask", "int32", SEQ)],
                  "outputs": [{"name": "last_hidden_state", "dataType": "float32"}]}, OPSET)


def multilingual_decoder(folder, kind):
    g = Graph()
    x, h, am = "decoder_input_ids", "encoder_hidden_states", "encoder_attention_mask"
    count = g.total(am)
    hidden_zero = g.total(g.zero(h))
    ones = g.add(g.zero(x), g.const([1.0]))
    length = g.total(ones)
    zero_l = g.scale(ones, g.add(hidden_zero, g.zero(count)))
    never = g.add(g.mul(ones, g.const([-1e6])), zero_l)
    if kind == "scripted":
        start = g.mul(g.op("Relu", [g.op("Sub", [g.const([1.0]), x])]), g.const([99.0]))
        target = g.add(g.add(g.add(x, g.const([1.0])), start), zero_l)
        left = g.op("Sub", [length, count])
        score = g.mul(g.add(left, g.const([[PREFIX_BYTES - 0.5]])), g.const([1e6]))
        g.with_end(g.peaked(target), g.scale(ones, score), 1, "logits")
    elif kind == "endless":
        g.with_end(g.peaked(g.add(g.mul(ones, g.const([100.0])), zero_l)), never, 1, "logits")
    elif kind == "echo":
        shift = g.scale(g.add(g.zero(h), g.const([1.0])), g.add(g.total(zero_l), g.zero(length)))
        g.then_end(g.peaked(g.add(h, shift)), 1, "logits")
    else:
        rows = {"table": [peak_row(i) for i in (0, 2, 299, 100, 35, 101, 1)],
                "invalid": [peak_row(131), peak_row(1)]}[kind]
        g.table(rows, g.add(g.total(zero_l), g.zero(length)), "logits")
    write_bundle(folder, g.nodes, [value(x, [1, "l"]), value(h, [1, "n"]), value(am, [1, "n"])],
                 [value("logits", [1, "r", V])], g.inits,
                 {"inputs": [feature(x, "int32", SEQ), feature(h, "float32", SEQ), feature(am, "int32", SEQ)],
                  "outputs": [{"name": "logits", "dataType": "float32"}]}, OPSET)


def main():
    out = sys.argv[1]
    if os.path.isdir(out):
        shutil.rmtree(out)
    english = os.path.join(out, "english")
    english_encoder(os.path.join(english, "G2PEncoder.mlmodelc"), 0)
    english_encoder(os.path.join(english, "probe", "G2PEncoder.mlmodelc"), 10)
    for kind in ("scripted", "endless", "echo", "positions", "mask", "table", "dropped"):
        english_decoder(os.path.join(english, kind, "G2PDecoder.mlmodelc"), kind)
    multilingual = os.path.join(out, "multilingual")
    multilingual_encoder(os.path.join(multilingual, "MultilingualG2PEncoder.mlmodelc"))
    for kind in ("scripted", "endless", "echo", "table", "invalid"):
        multilingual_decoder(os.path.join(multilingual, kind, "MultilingualG2PDecoder.mlmodelc"), kind)
    with open(os.path.join(out, "stamp.json"), "w") as handle:
        json.dump({"vocabulary": V}, handle)


if __name__ == "__main__":
    main()
