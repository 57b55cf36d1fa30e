#!/usr/bin/python3
"""Writes the offline diarizer's test models and the references its numerics are checked
against, computed here with numpy and scipy.

usage: make_offline_diarizer_references.py OUTPUT_FOLDER

Bundles (folders "<name>.mlmodelc" with "model.onnx" and "metadata.json"):
  PldaRho.mlmodelc        "embeddings" [n, 256] (n from 1 to 32) -> "rho" [n, 128], a fixed
                          affine projection
  PldaRhoFrom2.mlmodelc   the same projection, taking batches of 2 to 32 only
  Placeholder.mlmodelc    a one-row identity, standing in for the segmentation, filter-bank and
                          embedding bundles where only loading matters
"plda-parameters.json" holds a psi vector of 128 values (Base64 broken over lines).
"references.json" holds:
  plda:       embeddings (33 x 256), their rho vectors (33 x 128) and psi
  hungarian:  200 square integer cost matrices with the least total (scipy linear_sum_assignment)
  linkage:    300 tie-free points in 16 and in 256 dimensions with scipy's centroid-linkage
              merges, each as its sorted leaf set and height
"""
import base64
import json
import os
import shutil
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper
from scipy.cluster.hierarchy import linkage
from scipy.optimize import linear_sum_assignment


def write_bundle(folder, nodes, inputs, outputs, initializers, metadata):
    graph = helper.make_graph(nodes, os.path.basename(folder), inputs, outputs, list(initializers))
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    os.makedirs(folder, exist_ok=True)
    onnx.save(model, os.path.join(folder, "model.onnx"))
    with open(os.path.join(folder, "metadata.json"), "w") as out:
        json.dump(metadata, out, indent=2, sort_keys=True)


def plda_bundle(folder, weights, bias, lowest_batch):
    write_bundle(folder,
                 [helper.make_node("MatMul", ["embeddings", "W"], ["projected"]),
                  helper.make_node("Add", ["projected", "B"], ["rho"])],
                 [helper.make_tensor_value_info("embeddings", TensorProto.FLOAT, ["n", 256])],
                 [helper.make_tensor_value_info("rho", TensorProto.FLOAT, ["n", 128])],
                 [numpy_helper.from_array(weights, "W"), numpy_helper.from_array(bias, "B")],
                 {"inputs": [{"name": "embeddings", "shape": [1, 256],
                              "shapeConstraint": {"ranges": [[lowest_batch, 32], [256, 256]]}}],
                  "outputs": [{"name": "rho"}]})


def leaf_sets(z, n):
    members = [[i] for i in range(n)]
    merges = []
    for a, b, height, _ in z:
        leaves = sorted(members[int(a)] + members[int(b)])
        members.append(leaves)
        merges.append({"leaves": leaves, "height": float(height)})
    return merges


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    rng = np.random.default_rng(20261215)

    weights = (rng.standard_normal((256, 128)) / 16).astype(np.float32)
    bias = rng.uniform(-0.5, 0.5, 128).astype(np.float32)
    plda_bundle(os.path.join(out, "PldaRho.mlmodelc"), weights, bias, 1)
    plda_bundle(os.path.join(out, "PldaRhoFrom2.mlmodelc"), weights, bias, 2)
    write_bundle(os.path.join(out, "Placeholder.mlmodelc"),
                 [helper.make_node("Identity", ["x"], ["y"])],
                 [helper.make_tensor_value_info("x", TensorProto.FLOAT, [1, 4])],
                 [helper.make_tensor_value_info("y", TensorProto.FLOAT, [1, 4])], [],
                 {"inputs": [{"name": "x", "shape": [1, 4]}], "outputs": [{"name": "y"}]})

    embeddings = rng.uniform(-1, 1, (33, 256)).astype(np.float32)
    rho = embeddings.astype(np.float64) @ weights.astype(np.float64) + bias.astype(np.float64)
    psi = rng.uniform(0.5, 3.0, 128).astype(np.float32)
    encoded = base64.b64encode(psi.astype("<f4").tobytes()).decode("ascii")
    wrapped = "\n".join(encoded[i:i + 76] for i in range(0, len(encoded), 76))
    with open(os.path.join(out, "plda-parameters.json"), "w") as handle:
        json.dump({"tensors": {"psi": {"data_base64": wrapped, "shape": [128], "dtype": "float32"},
                               "mu": {"data_base64": ""}}}, handle)

    hungarian = []
    for case in range(200):
        n = 1 + case % 12
        cost = rng.integers(0, 1000, (n, n))
        rows, cols = linear_sum_assignment(cost)
        hungarian.append({"n": n, "cost": cost.reshape(-1).tolist(), "total": int(cost[rows, cols].sum())})

    linkages = []
    for dimension in (16, 256):
        points = rng.standard_normal((300, dimension))
        z = linkage(points, method="centroid")
        linkages.append({"dimension": dimension, "points": points.reshape(-1).tolist(),
                         "merges": leaf_sets(z, len(points))})

    references = {
        "plda": {"embeddings": embeddings.reshape(-1).astype(float).tolist(),
                 "rho": rho.reshape(-1).tolist(), "psi": psi.astype(float).tolist()},
        "hungarian": hungarian,
        "linkage": linkages,
    }
    with open(os.path.join(out, "references.json"), "w") as handle:
        json.dump(references, handle)


if __name__ == "__main__":
    main(sys.argv[1])
