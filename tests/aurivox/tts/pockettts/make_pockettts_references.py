#!/usr/bin/env python3
"""Reference data for the PocketTTS constants, voice and generator tests.

Writes into the folder given as the only argument:
  rng.json            SplitMix64-seeded xoshiro256** sequences and bounded draws, computed with
                      numpy's unsigned 64-bit arithmetic, for a few seeds
  voices/*.safetensors  voice files written with numpy: good ones (with their expected caches as
                      raw little-endian floats beside them) and one per way a file can be unusable
  tokenizer/          a tiny SentencePiece model, encoded by hand, and one that does not parse
  references.json     written last: what the folder holds
"""

import json
import struct
import sys
from pathlib import Path

import numpy as np

U64 = np.uint64
MASK32 = U64(0xFFFFFFFF)
UNIT_STEP_BOUND = U64((1 << 24) + 1)
UNIT_STEP_THRESHOLD = U64(((1 << 32) - ((1 << 24) + 1)) % ((1 << 24) + 1))


def rotl(value, shift):
    return (value << U64(shift)) | (value >> U64(64 - shift))


class Xoshiro:
    """xoshiro256** seeded with the first four SplitMix64 outputs, in numpy uint64 arithmetic."""

    def __init__(self, seed):
        seed = U64(seed)
        self.s = []
        for k in range(1, 5):
            z = seed + U64(k) * U64(0x9E3779B97F4A7C15)
            z = (z ^ (z >> U64(30))) * U64(0xBF58476D1CE4E5B9)
            z = (z ^ (z >> U64(27))) * U64(0x94D049BB133111EB)
            self.s.append(z ^ (z >> U64(31)))
        self.calls = 0

    def next(self):
        s0, s1, s2, s3 = self.s
        result = rotl(s1 * U64(5), 7) * U64(9)
        t = s1 << U64(17)
        s2 ^= s0
        s3 ^= s1
        s1 ^= s2
        s0 ^= s3
        s2 ^= t
        s3 = rotl(s3, 45)
        self.s = [s0, s1, s2, s3]
        self.calls += 1
        return result

    def unit_step(self):
        """0 ... 2^24 by 32-bit multiply-and-reject; also says whether a draw was rejected."""
        m = (self.next() & MASK32) * UNIT_STEP_BOUND
        rejected = False
        if (m & MASK32) < UNIT_STEP_BOUND:
            while (m & MASK32) < UNIT_STEP_THRESHOLD:
                rejected = True
                m = (self.next() & MASK32) * UNIT_STEP_BOUND
        return int(m >> U64(32)), rejected


def rng_references():
    # The first four outputs of the published SplitMix64 generator started at 0.
    published = [0xE220A8397B1DCDAF, 0x6E789E6AA1B965F4, 0x06C45D188009454F, 0xF88BB8A8724C81EC]
    assert [int(w) for w in Xoshiro(0).s] == published

    # The first seed from 0 up whose very first bounded draw is rejected at least once.
    first_rejecting = next(seed for seed in range(1 << 20) if Xoshiro(seed).unit_step()[1])

    seeds = [0, 1, (1 << 64) - 1, 0x5DEECE66D2F1A3B7, first_rejecting]
    cases = []
    total_rejections = 0
    for seed in seeds:
        values = Xoshiro(seed)
        nexts = [str(int(values.next())) for _ in range(32)]
        draws = Xoshiro(seed)
        steps = []
        rejections = 0
        for _ in range(4000):
            step, rejected = draws.unit_step()
            steps.append(step)
            rejections += rejected
        total_rejections += rejections
        cases.append({
            "seed": str(seed),
            "state": [str(int(w)) for w in Xoshiro(seed).s],
            "next": nexts,
            "unitSteps": steps,
            "nextCallsForUnitSteps": draws.calls,
            "stateAfterUnitSteps": [str(int(w)) for w in draws.s],
        })
    assert total_rejections > 0
    assert all(0 <= k <= 1 << 24 for case in cases for k in case["unitSteps"])
    return {"firstRejectingSeed": str(first_rejecting), "cases": cases}


# ---------------------------------------------------------------------------------------------
# safetensors files

def tensor(dtype, shape, data):
    return {"dtype": dtype, "shape": list(shape), "data": bytes(data)}


def layer_tensors(layers, seq_len=1, offsets=None, values=None):
    """The cache and offset tensors of `layers` layers, caches [2, 1, seq_len, 16, 64]."""
    entries = {}
    for i, layer in enumerate(layers):
        cache = values[i] if values is not None else np.full(seq_len * 2048, layer + 0.5, dtype="<f4")
        offset = offsets[i] if offsets is not None else seq_len
        entries[f"transformer.layers.{layer}.self_attn/cache"] = tensor(
            "F32", [2, 1, seq_len, 16, 64], np.asarray(cache, dtype="<f4").tobytes())
        entries[f"transformer.layers.{layer}.self_attn/offset"] = tensor(
            "I64", [1], np.array([offset], dtype="<i8").tobytes())
    return entries


def safetensors_bytes(entries, order=None, extra=None, overrides=None):
    """A safetensors file: the tensors' data in `order` (default: as given), the header listing
    them; `extra` members are added to the header as they are, `overrides` replace members of
    a tensor's header entry."""
    order = order or list(entries)
    data = b""
    header = {}
    for name in order:
        entry = entries[name]
        header[name] = {"dtype": entry["dtype"], "shape": entry["shape"],
                        "data_offsets": [len(data), len(data) + len(entry["data"])]}
        data += entry["data"]
    for name, changes in (overrides or {}).items():
        header[name].update(changes)
    header.update(extra or {})
    text = json.dumps(header).encode("utf-8")
    return struct.pack("<Q", len(text)) + text + data


def raw_header_file(header_text, data=b"", length=None):
    length = len(header_text) if length is None else length
    return struct.pack("<Q", length) + header_text + data


def write_voices(folder):
    folder.mkdir(parents=True, exist_ok=True)
    generator = np.random.default_rng(94)

    # alba: a real-sized voice of 6 layers and 6 positions, each layer at offset 5, its tensors'
    # data in shuffled order.
    alba_values = [generator.standard_normal(6 * 2048).astype("<f4") for _ in range(6)]
    alba = layer_tensors(range(6), seq_len=6, offsets=[5] * 6, values=alba_values)
    order = list(alba)
    generator.shuffle(order)
    (folder / "alba.safetensors").write_bytes(
        safetensors_bytes(alba, order=order, extra={"__metadata__": {"format": "pt"}}))
    (folder / "alba.expected.f32").write_bytes(b"".join(v.tobytes() for v in alba_values))

    # tolerant: what a reader must pass over or accept: metadata, members that are not objects,
    # other tensors (also under transformer.layers.), a signed layer number, offsets that are
    # not whole numbers; two layers with their own offsets.
    tolerant_values = [generator.standard_normal(2048).astype("<f4") for _ in range(2)]
    tolerant = layer_tensors([0, 1], seq_len=1, offsets=[7, 9], values=tolerant_values)
    tolerant["transformer.layers.+1.self_attn/cache"] = tolerant.pop("transformer.layers.1.self_attn/cache")
    tolerant["transformer.layers.1.self_attn/other"] = tensor("F16", [3], b"\x00" * 6)
    tolerant["transformer.layers.x.self_attn/cache"] = tensor("I8", [1], b"\x01")
    tolerant["transformer.layers.0.self_attn/cache.bak"] = tensor("I8", [1], b"\x01")
    tolerant["transformer.layers.99999999999999999999.self_attn/cache"] = tensor("I8", [1], b"\x01")
    tolerant["transformer.layers"] = tensor("I8", [1], b"\x01")
    tolerant["mimi.weight"] = tensor("BF16", [2, 2], b"\x00" * 8)
    text = safetensors_bytes(tolerant, extra={"__metadata__": {"format": "pt"}, "note": "text", "count": 3,
                                              "list": [1, 2]})
    # Offsets as numbers with a fraction: each takes its integer value.
    header_length = struct.unpack("<Q", text[:8])[0]
    header = json.loads(text[8:8 + header_length])
    cache0 = header["transformer.layers.0.self_attn/cache"]["data_offsets"]
    data = text[8 + header_length:]
    header["transformer.layers.0.self_attn/cache"]["data_offsets"] = [cache0[0] + 0.75, cache0[1] + 0.5]
    header_text = json.dumps(header).encode("utf-8")
    (folder / "tolerant.safetensors").write_bytes(raw_header_file(header_text, data))
    (folder / "tolerant.expected.f32").write_bytes(b"".join(v.tobytes() for v in tolerant_values))

    two = layer_tensors([0, 1])
    cache = "transformer.layers.0.self_attn/cache"
    offset = "transformer.layers.0.self_attn/offset"
    files = {
        "too_small": b"\x00" * 7,
        "header_2p63": raw_header_file(b"{}" + b" " * 6, length=1 << 63),
        "header_max": raw_header_file(b"{}", length=(1 << 64) - 1),
        "header_overflow": raw_header_file(b"{}", length=1000),
        "bad_json": raw_header_file(b'{"a": '),
        "bad_utf8": raw_header_file(b'{"\xff": 1}'),
        "not_object": raw_header_file(b"[1, 2]"),
        "entry_dtype": safetensors_bytes(two, overrides={cache: {"dtype": 3}}),
        "entry_shape": safetensors_bytes(two, overrides={cache: {"shape": 5}}),
        "entry_offsets": safetensors_bytes(two, overrides={cache: {"data_offsets": [0, 1, 2]}}),
        "shape_text": safetensors_bytes(two, overrides={cache: {"shape": [2, "1", 1, 16, 64]}}),
        "shape_huge": safetensors_bytes(two, overrides={cache: {"shape": [2, 1e300, 1, 16, 64]}}),
        "shape_beyond": safetensors_bytes(two, overrides={cache: {"shape": [2, 1, 1 << 63, 16, 64]}}),
        "shape_negative": safetensors_bytes(two, overrides={cache: {"shape": [2, 1, -1, 16, 64]}}),
        "offsets_text": safetensors_bytes(two, overrides={cache: {"data_offsets": ["0", 8192]}}),
        "offsets_huge": safetensors_bytes(two, overrides={cache: {"data_offsets": [0, 1e20]}}),
        "offsets_beyond": safetensors_bytes(two, overrides={cache: {"data_offsets": [0, 1 << 63]}}),
        "offsets_negative": safetensors_bytes(two, overrides={cache: {"data_offsets": [-8, 0]}}),
        "offsets_bool": safetensors_bytes(two, overrides={cache: {"data_offsets": [False, 8192]}}),
        "negative_span": safetensors_bytes(two, overrides={cache: {"data_offsets": [16, 8]}}),
        "overflows_file": safetensors_bytes(two, overrides={cache: {"data_offsets": [0, 1000000]}}),
        "overflows_int64": safetensors_bytes(two, overrides={cache: {"data_offsets": [0, (1 << 63) - 1]}}),
        "only_metadata": safetensors_bytes({}, extra={"__metadata__": {"format": "pt"}}),
        "no_caches": safetensors_bytes({offset: two[offset]}),
        "indices_differ": safetensors_bytes(
            {name: entry for name, entry in layer_tensors([0, 1, 2]).items()
             if name != "transformer.layers.2.self_attn/offset"}),
        "gap": safetensors_bytes(layer_tensors([0, 1, 3])),
        "negative_layer": safetensors_bytes(layer_tensors([-1, 0])),
        "cache_shape": safetensors_bytes(two, overrides={cache: {"shape": [2, 1, 1, 16, 32]}}),
        "cache_rank": safetensors_bytes(two, overrides={cache: {"shape": [1, 1, 16, 64]}}),
        "shape_mismatch": safetensors_bytes(
            two, overrides={"transformer.layers.1.self_attn/cache": {"shape": [2, 1, 2, 16, 64]}}),
        "f16_cache": safetensors_bytes(two, overrides={"transformer.layers.1.self_attn/cache": {"dtype": "F16"}}),
        "offset_scalar": safetensors_bytes(two, overrides={offset: {"shape": []}}),
        "offset_i32": safetensors_bytes(two, overrides={offset: {"dtype": "I32"}}),
        "offset_short": safetensors_bytes(
            {**two, offset: tensor("I64", [1], b"\x05\x00\x00\x00")}),
    }
    for name, content in files.items():
        (folder / f"{name}.safetensors").write_bytes(content)
    return ["alba", "tolerant", *files]


# ---------------------------------------------------------------------------------------------
# SentencePiece models

def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def length_delimited(field, payload):
    return varint(field << 3 | 2) + varint(len(payload)) + payload


def piece(text, score, kind=None):
    body = length_delimited(1, text.encode("utf-8")) + varint(2 << 3 | 5) + struct.pack("<f", score)
    if kind is not None:
        body += varint(3 << 3 | 0) + varint(kind)
    return length_delimited(1, body)


def write_tokenizers(folder):
    folder.mkdir(parents=True, exist_ok=True)
    # Normal pieces are type 1, the unknown piece type 2, control pieces type 3.
    pieces = [("<unk>", 0.0, 2), ("<s>", 0.0, 3), ("</s>", 0.0, 3), ("\u2581", -1.0, 1),
              ("\u2581a", -2.0, 1), ("b", -3.0, 1), ("\u2581ab", -1.5, 1)]
    model = b"".join(piece(*p) for p in pieces)
    (folder / "tokenizer.model").write_bytes(model)
    # A piece message that claims more bytes than the file holds.
    (folder / "bad_tokenizer.model").write_bytes(model + b"\x0a\x40\x0a\x02ab")
    return {"tokenizer.model": [p[0] for p in pieces], "bad_tokenizer.model": None}


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    with np.errstate(over="ignore"):
        rng = rng_references()
    (out / "rng.json").write_text(json.dumps(rng))
    voices = write_voices(out / "voices")
    tokenizers = write_tokenizers(out / "tokenizer")
    (out / "references.json").write_text(json.dumps({"voices": voices, "tokenizers": tokenizers}, indent=1))


if __name__ == "__main__":
    main()
