#!/usr/bin/python3
"""Trains two small SentencePiece unigram models with Debian's spm_train and records what
Debian's python3-sentencepiece encodes with them.

Both models use identity normalisation, keep whitespace as written (remove_extra_whitespaces
off) and keep the default dummy prefix, so the library adds exactly one "\u2581" in front and
turns every space into "\u2581", as the tokenizer under test does. The corpus holds no "\u00e9",
so that character is always an unknown one: the first model spells it with byte pieces, the
second (without byte fallback) has none and the library gives its unknown id instead.

The sentences recorded hold no "<" or ">": the library never matches its control and byte
pieces ("<s>", "<0x41>") against text, while the tokenizer under test treats every piece
alike. On these sentences the two must agree id for id.

Usage: make_sentencepiece_models.py <output folder>
Writes byte_fallback/tokenizer.model, no_byte_fallback/tokenizer.model and oracle.json.
"""

import json
import os
import random
import subprocess
import sys

import sentencepiece

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "sentencepiece_corpus.txt")

SENTENCES = [
    "hello world",
    "The quick brown fox jumps over the lazy dog.",
    "How much wood would a woodchuck chuck?",
    "She sells sea shells, surely.",
    "Doctor Smith paid 3.50 dollars. He left.",
    "It was the best of times; it was the worst of times.",
    "Numbers: 1,000 apples, 42 pears and 7 plums!",
    "Mr. Jones met J. K. Rowling at 5 p.m. today.",
    "a  b   c",
    " leading space",
    "trailing space ",
    " ",
    "x",
    "tab\tand\nline break",
    "UPPER case and MiXeD words",
    "Bonjour tout le monde, comment allez-vous ?",
    "Il fait beau aujourd'hui.",
]

# Sentences with characters outside ASCII: pieces of the corpus (\u00e0, \u00e7, \u00ea) and
# the unknown \u00e9.
NON_ASCII = [
    "Le gar\u00e7on va \u00e0 la fen\u00eatre.",
    "caf\u00e9",
    "\u00e9t\u00e9",
]


def train(folder, byte_fallback):
    os.makedirs(folder, exist_ok=True)
    prefix = os.path.join(folder, "tokenizer")
    arguments = [
        "/usr/bin/spm_train",
        "--input=" + CORPUS,
        "--model_prefix=" + prefix,
        "--model_type=unigram",
        "--vocab_size=" + ("400" if byte_fallback else "150"),
        "--hard_vocab_limit=false",
        "--normalization_rule_name=identity",
        "--remove_extra_whitespaces=false",
        "--byte_fallback=" + ("true" if byte_fallback else "false"),
        "--character_coverage=1.0",
        "--num_threads=1",
    ]
    result = subprocess.run(arguments, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        raise SystemExit("spm_train failed")
    model = prefix + ".model"
    processor = sentencepiece.SentencePieceProcessor(model_file=model)
    if processor.piece_to_id("\u00e9") != processor.unk_id():
        raise SystemExit("the corpus must not hold \u00e9")
    return processor


def shuffled_sentences(count):
    """Sentences of the corpus's ASCII words in a seeded random order, with one to three spaces
    between them: segmentations the hand-picked table does not reach."""
    with open(CORPUS, encoding="utf-8") as f:
        words = sorted({w for w in f.read().split() if w.isascii() and "<" not in w and ">" not in w})
    generator = random.Random(94)
    return [
        "".join(generator.choice(words) + " " * generator.randint(1, 3) for _ in range(generator.randint(1, 12))).rstrip()
        for _ in range(count)
    ]


def cases(processor, sentences):
    return [{"text": text, "ids": processor.encode(text)} for text in sentences]


def main():
    out = sys.argv[1]
    with_bytes = train(os.path.join(out, "byte_fallback"), True)
    without_bytes = train(os.path.join(out, "no_byte_fallback"), False)
    sentences = SENTENCES + NON_ASCII + shuffled_sentences(40)
    oracle = {
        "byte_fallback": cases(with_bytes, sentences),
        "no_byte_fallback": cases(without_bytes, sentences),
        "no_byte_fallback_unknown_id": without_bytes.unk_id(),
    }
    with open(os.path.join(out, "oracle.json"), "w", encoding="utf-8") as f:
        json.dump(oracle, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
