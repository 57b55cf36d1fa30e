#!/usr/bin/python3
"""Writes the tiny model bundles the Core ML stand-in's tests load, and the outputs they must
give for fixed inputs, computed here with numpy.

usage: make_test_models.py OUTPUT_FOLDER

Each bundle is a folder "<name>.mlmodelc" with "model.onnx" and (mostly) "metadata.json";
"scale_add.mlpackage" is an uncompiled package for the compile step, and "broken.mlmodelc" holds
a model.onnx that is not a network at all. "references.json" lists, per case, the bundle, the
inputs and the expected outputs as {"shape": [...], "values": [...]} in row-major order.
"""
import json
import os
import shutil
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def tensor(name, shape):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


def ranged_feature(name, data_type, ranges):
    """A description entry of an input whose extents may vary within [low, high] (None: no bound)."""
    return {"name": name, "dataType": data_type, "shapeConstraint": {"ranges": ranges}}


def fixed_feature(name, data_type, shape):
    """A description entry of an input of one shape."""
    return {"name": name, "dataType": data_type, "shape": shape}


def write_network(path, nodes, inputs, outputs, initializers=(), opset=13):
    graph = helper.make_graph(nodes, os.path.basename(os.path.dirname(path)), inputs, outputs, list(initializers))
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", opset)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    onnx.save(model, path)


def write_bundle(folder, nodes, inputs, outputs, initializers=(), metadata=None, opset=13):
    write_network(os.path.join(folder, "model.onnx"), nodes, inputs, outputs, initializers, opset)
    if metadata is not None:
        with open(os.path.join(folder, "metadata.json"), "w") as out:
            json.dump(metadata, out, indent=2, sort_keys=True)


def write_broken_bundle(folder):
    """A bundle whose model.onnx is not a network at all, for the loaders' failure paths."""
    os.makedirs(folder)
    with open(os.path.join(folder, "model.onnx"), "w") as out:
        out.write("not a network")


def write_functions(folder, functions, metadata=None, default_function=None):
    """A multifunction bundle. Each function is a dict with "name", "network" (its file in the
    bundle; the default function's should be "model.onnx", the file a bundle must hold), the
    network's "nodes", "inputs", "outputs" (value infos), optional "initializers" and "opset", and
    its description's "inputs_meta" and "outputs_meta" lists. `metadata` holds the members the
    functions share, "states" among them (with optional "strides" and "window")."""
    described = dict(metadata or {})
    described["functions"] = []
    for function in functions:
        write_network(os.path.join(folder, function["network"]), function["nodes"], function["inputs"],
                      function["outputs"], function.get("initializers", ()), function.get("opset", 13))
        described["functions"].append({"name": function["name"], "network": function["network"],
                                       "inputs": function.get("inputs_meta", []),
                                       "outputs": function.get("outputs_meta", [])})
    if default_function is not None:
        described["defaultFunction"] = default_function
    with open(os.path.join(folder, "metadata.json"), "w") as out:
        json.dump(described, out, indent=2, sort_keys=True)


def constant(name, values):
    return numpy_helper.from_array(np.asarray(values, dtype=np.float32), name)


class Graph:
    """Collects the nodes and initializers of one network, naming each value it makes."""

    def __init__(self):
        self.nodes = []
        self.inits = []
        self.count = 0

    def name(self):
        self.count += 1
        return "t%d" % self.count

    def op(self, kind, inputs, output=None, **attrs):
        output = output or self.name()
        self.nodes.append(helper.make_node(kind, inputs, [output], **attrs))
        return output

    def const(self, array):
        n = self.name()
        self.inits.append(constant(n, array))
        return n

    def ints(self, values):
        n = self.name()
        self.inits.append(numpy_helper.from_array(np.array(values, dtype=np.int64), n))
        return n


def sigmoid(v):
    return 1 / (1 + np.exp(-v))


def lstm(sequence, w, r, b):
    """One forward LSTM layer over [steps, features] with ONNX's gate order (input, output,
    forget, cell) and zero initial state; returns the hidden states, [steps, hidden]."""
    hidden = r.shape[1]
    h = np.zeros(hidden)
    c = np.zeros(hidden)
    states = []
    for x in sequence:
        gates = w @ x + r @ h + b[:4 * hidden] + b[4 * hidden:]
        i, o, f, g = np.split(gates, 4)
        c = sigmoid(f) * c + sigmoid(i) * np.tanh(g)
        h = sigmoid(o) * np.tanh(c)
        states.append(h)
    return np.array(states)


def encoded(array):
    array = np.asarray(array)
    return {"shape": list(array.shape), "values": [float(v) for v in array.reshape(-1)]}


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    rng = np.random.default_rng(20240611)
    cases = []

    # Two inputs, two outputs, creator-defined metadata.
    scale_add = dict(
        nodes=[helper.make_node("Mul", ["x", "two"], ["doubled"]),
               helper.make_node("Add", ["doubled", "y"], ["sum"]),
               helper.make_node("Mul", ["x", "y"], ["product"])],
        inputs=[tensor("x", [2, 3]), tensor("y", [2, 3])],
        outputs=[tensor("sum", [2, 3]), tensor("product", [2, 3])],
        initializers=[constant("two", [2.0])],
        metadata={
            "author": "Aurivox tests", "description": "sum = 2x + y, product = x * y",
            "version": "1.0", "license": "MIT",
            "creatorDefined": {"chunk_len": "188", "config": json.dumps({"frames": 3})},
            "inputs": [{"name": "x", "dataType": "float32", "shape": [2, 3]},
                       {"name": "y", "dataType": "float32", "shape": [2, 3]}],
            "outputs": [{"name": "sum", "dataType": "float32", "shape": [2, 3]},
                        {"name": "product", "dataType": "float32", "shape": [2, 3]}],
        })
    write_bundle(os.path.join(out, "scale_add.mlmodelc"), **scale_add)
    write_bundle(os.path.join(out, "scale_add.mlpackage"), **scale_add)
    x = rng.uniform(-2, 2, (2, 3)).astype(np.float32)
    y = rng.uniform(-2, 2, (2, 3)).astype(np.float32)
    cases.append({"name": "scale_add", "bundle": "scale_add.mlmodelc",
                  "inputs": {"x": encoded(x), "y": encoded(y)},
                  "outputs": {"sum": encoded(2 * x + y), "product": encoded(x * y)}})

    # Half-precision input and output, converted at the boundary.
    write_bundle(os.path.join(out, "half_affine.mlmodelc"),
                 [helper.make_node("Mul", ["x", "half"], ["scaled"]),
                  helper.make_node("Add", ["scaled", "one"], ["y"])],
                 [tensor("x", [1, 4])], [tensor("y", [1, 4])],
                 [constant("half", [0.5]), constant("one", [1.0])],
                 {"inputs": [{"name": "x", "dataType": "float16", "shape": [1, 4]}],
                  "outputs": [{"name": "y", "dataType": "float16", "shape": [1, 4]}]})
    hx = np.array([[1.0, -2.5, 1000.0, 0.333]], dtype=np.float16)
    hy = (hx.astype(np.float32) * 0.5 + 1.0).astype(np.float16)
    cases.append({"name": "half_affine", "bundle": "half_affine.mlmodelc",
                  "inputs": {"x": encoded(hx.astype(np.float32))},
                  "outputs": {"y": encoded(hy.astype(np.float32))}})

    # Enumerated input shapes: one or three rows of eight features.
    weights = rng.uniform(-1, 1, (8, 4)).astype(np.float32)
    write_bundle(os.path.join(out, "projection.mlmodelc"),
                 [helper.make_node("MatMul", ["features", "weights"], ["linear"]),
                  helper.make_node("Relu", ["linear"], ["projected"])],
                 [tensor("features", ["rows", 8])], [tensor("projected", ["rows", 4])],
                 [numpy_helper.from_array(weights, "weights")],
                 {"inputs": [{"name": "features", "shape": [1, 8],
                              "shapeConstraint": {"enumerated": [[1, 8], [3, 8]]}}],
                  "outputs": [{"name": "projected"}]})
    for rows in (1, 3):
        f = rng.uniform(-1, 1, (rows, 8)).astype(np.float32)
        cases.append({"name": "projection_%d" % rows, "bundle": "projection.mlmodelc",
                      "inputs": {"features": encoded(f)},
                      "outputs": {"projected": encoded(np.maximum(f @ weights, 0))}})

    # Ranged input shapes: one row of 1 to 64 samples.
    write_bundle(os.path.join(out, "ranged_relu.mlmodelc"),
                 [helper.make_node("Relu", ["signal"], ["rectified"])],
                 [tensor("signal", [1, "n"])], [tensor("rectified", [1, "n"])], [],
                 {"inputs": [{"name": "signal", "shapeConstraint": {"ranges": [[1, 1], [1, 64]]}}],
                  "outputs": [{"name": "rectified"}]})
    s = rng.uniform(-1, 1, (1, 40)).astype(np.float32)
    cases.append({"name": "ranged_relu", "bundle": "ranged_relu.mlmodelc",
                  "inputs": {"signal": encoded(s)}, "outputs": {"rectified": encoded(np.maximum(s, 0))}})

    # Declared state: a running total carried from one prediction to the next.
    write_bundle(os.path.join(out, "accumulator.mlmodelc"),
                 [helper.make_node("Add", ["total_in", "step"], ["running"]),
                  helper.make_node("Identity", ["running"], ["total_out"])],
                 [tensor("step", [1, 4]), tensor("total_in", [1, 4])],
                 [tensor("running", [1, 4]), tensor("total_out", [1, 4])], [],
                 {"inputs": [{"name": "step", "shape": [1, 4]}],
                  "outputs": [{"name": "running", "shape": [1, 4]}],
                  "states": [{"name": "total", "shape": [1, 4], "dataType": "float16",
                              "input": "total_in", "output": "total_out"}]})

    # Two functions over one state: "accumulate" adds its input to the tally and returns what it
    # read, "read" (the default) returns the tally doubled and leaves it as it was.
    write_functions(os.path.join(out, "two_functions.mlmodelc"), [
        {"name": "accumulate", "network": "accumulate.onnx",
         "nodes": [helper.make_node("Add", ["tally_in", "x"], ["tally_out"]),
                   helper.make_node("Identity", ["tally_in"], ["before"])],
         "inputs": [tensor("x", [2, 4]), tensor("tally_in", [2, 4])],
         "outputs": [tensor("before", [2, 4]), tensor("tally_out", [2, 4])],
         "inputs_meta": [{"name": "x", "shape": [2, 4]}],
         "outputs_meta": [{"name": "before", "shape": [2, 4]}]},
        {"name": "read", "network": "model.onnx",
         "nodes": [helper.make_node("Mul", ["tally_in", "two"], ["doubled"]),
                   helper.make_node("Identity", ["tally_in"], ["tally_out"])],
         "inputs": [tensor("tally_in", [2, 4])],
         "outputs": [tensor("doubled", [2, 4]), tensor("tally_out", [2, 4])],
         "initializers": [constant("two", [2.0])],
         "outputs_meta": [{"name": "doubled", "shape": [2, 4]}]},
    ], {"author": "Aurivox tests",
        "states": [{"name": "tally", "shape": [2, 4], "dataType": "float16",
                    "input": "tally_in", "output": "tally_out"}]}, default_function="read")

    # A windowed state in a padded layout: the network sees the first six values of a [4, 4]
    # buffer whose rows are eight elements apart, adds its step to them and returns what it read.
    write_bundle(os.path.join(out, "window.mlmodelc"),
                 [helper.make_node("Add", ["buffer_in", "step"], ["buffer_out"]),
                  helper.make_node("Identity", ["buffer_in"], ["seen"])],
                 [tensor("step", [2, 3]), tensor("buffer_in", [2, 3])],
                 [tensor("seen", [2, 3]), tensor("buffer_out", [2, 3])], [],
                 {"inputs": [{"name": "step", "shape": [2, 3]}],
                  "outputs": [{"name": "seen", "shape": [2, 3]}],
                  "states": [{"name": "buffer", "shape": [4, 4], "dataType": "float16", "strides": [8, 1],
                              "window": [2, 3], "input": "buffer_in", "output": "buffer_out"}]})

    # 32-bit integers in and out; the network itself computes in floats.
    write_bundle(os.path.join(out, "int_shift.mlmodelc"),
                 [helper.make_node("Add", ["ids", "three"], ["shifted"])],
                 [tensor("ids", [1, 4])], [tensor("shifted", [1, 4])], [constant("three", [3.0])],
                 {"inputs": [{"name": "ids", "dataType": "int32", "shape": [1, 4]}],
                  "outputs": [{"name": "shifted", "dataType": "int32", "shape": [1, 4]}]})
    ids = np.array([[0, -7, 41, 100000]], dtype=np.int32)
    cases.append({"name": "int_shift", "bundle": "int_shift.mlmodelc",
                  "inputs": {"ids": encoded(ids)}, "outputs": {"shifted": encoded(ids + 3)}})

    # No description at all: inputs go in by the caller's names, outputs come from the network.
    write_bundle(os.path.join(out, "no_metadata.mlmodelc"),
                 [helper.make_node("Mul", ["a", "a"], ["squared"])],
                 [tensor("a", [1, 3])], [tensor("squared", [1, 3])])
    a = np.array([[1.5, -2.0, 3.0]], dtype=np.float32)
    cases.append({"name": "no_metadata", "bundle": "no_metadata.mlmodelc",
                  "inputs": {"a": encoded(a)}, "outputs": {"squared": encoded(a * a)}})

    # A segmentation-shaped network: a 1-D convolution over feature frames, an LSTM over the
    # frames it leaves, and per-frame class probabilities. Opset 11 keeps Squeeze's axes an
    # attribute, the form the runtime reads.
    channels, frames, kernel, filters, hidden, classes = 4, 12, 3, 6, 5, 3
    steps = frames - kernel + 1
    conv_w = rng.uniform(-0.5, 0.5, (filters, channels, kernel)).astype(np.float32)
    conv_b = rng.uniform(-0.5, 0.5, filters).astype(np.float32)
    lstm_w = rng.uniform(-0.5, 0.5, (1, 4 * hidden, filters)).astype(np.float32)
    lstm_r = rng.uniform(-0.5, 0.5, (1, 4 * hidden, hidden)).astype(np.float32)
    lstm_b = rng.uniform(-0.5, 0.5, (1, 8 * hidden)).astype(np.float32)
    head_w = rng.uniform(-1, 1, (hidden, classes)).astype(np.float32)
    head_b = rng.uniform(-1, 1, classes).astype(np.float32)
    write_bundle(os.path.join(out, "conv_lstm.mlmodelc"),
                 [helper.make_node("Conv", ["features", "conv_w", "conv_b"], ["convolved"], kernel_shape=[kernel]),
                  helper.make_node("Transpose", ["convolved"], ["sequence"], perm=[2, 0, 1]),
                  helper.make_node("LSTM", ["sequence", "lstm_w", "lstm_r", "lstm_b"], ["states"],
                                   hidden_size=hidden),
                  helper.make_node("Squeeze", ["states"], ["per_step"], axes=[1]),
                  helper.make_node("Transpose", ["per_step"], ["per_frame"], perm=[1, 0, 2]),
                  helper.make_node("MatMul", ["per_frame", "head_w"], ["scores"]),
                  helper.make_node("Add", ["scores", "head_b"], ["logits"]),
                  helper.make_node("Softmax", ["logits"], ["probabilities"], axis=2)],
                 [tensor("features", [1, channels, frames])], [tensor("probabilities", [1, steps, classes])],
                 [numpy_helper.from_array(v, n) for n, v in [("conv_w", conv_w), ("conv_b", conv_b),
                                                             ("lstm_w", lstm_w), ("lstm_r", lstm_r),
                                                             ("lstm_b", lstm_b), ("head_w", head_w),
                                                             ("head_b", head_b)]],
                 {"inputs": [{"name": "features", "shape": [1, channels, frames]}],
                  "outputs": [{"name": "probabilities", "shape": [1, steps, classes]}]},
                 opset=11)
    features = rng.uniform(-1, 1, (1, channels, frames)).astype(np.float32)
    f64 = features[0].astype(np.float64)
    convolved = np.array([[np.sum(conv_w[k] * f64[:, t:t + kernel]) + conv_b[k] for k in range(filters)]
                          for t in range(steps)])
    logits = lstm(convolved, lstm_w[0].astype(np.float64), lstm_r[0].astype(np.float64),
                  lstm_b[0].astype(np.float64)) @ head_w + head_b
    exp = np.exp(logits - logits.max(axis=1, keepdims=True))
    cases.append({"name": "conv_lstm", "bundle": "conv_lstm.mlmodelc", "inputs": {"features": encoded(features)},
                  "outputs": {"probabilities": encoded((exp / exp.sum(axis=1, keepdims=True))[np.newaxis])}})

    # A bundle whose model.onnx is not a network.
    broken = os.path.join(out, "broken.mlmodelc")
    os.makedirs(broken)
    with open(os.path.join(broken, "model.onnx"), "wb") as handle:
        handle.write(b"this is not an ONNX network\n")
    with open(os.path.join(broken, "metadata.json"), "w") as handle:
        json.dump({"inputs": [{"name": "x", "shape": [1, 4]}], "outputs": [{"name": "y"}]}, handle)

    with open(os.path.join(out, "references.json"), "w") as handle:
        json.dump({"cases": cases}, handle, indent=1, sort_keys=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
