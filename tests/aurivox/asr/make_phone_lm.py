#!/usr/bin/python3
"""Writes the ARPA word models the CTC decoding tests and benchmark read.

usage: make_phone_lm.py OUTPUT_FOLDER

"phone.arpa" is Debian's US-English phone model (pocketsphinx-en-us, en-us-phone.lm.bin: 43
unigrams, 1,509 bigrams and 21,837 trigrams over the phones) turned into ARPA text by
sphinxbase-utils' sphinx_lm_convert, which separates every field, the words of an n-gram
included, by a tab. "phone-spaced.arpa" is the same model in the other common layout: the
words of an n-gram separated by single spaces, the probability and back-off by tabs.
"counts.json", written last, gives the section counts of the header.
"""
import json
import os
import re
import shutil
import subprocess
import sys

SOURCE = "/usr/share/pocketsphinx/model/en-us/en-us-phone.lm.bin"


def spaced(line, order):
    fields = line.split("\t")
    if order == 0 or len(fields) < 1 + order:
        return line
    return "\t".join([fields[0], " ".join(fields[1:1 + order])] + fields[1 + order:])


def main(out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    tabbed = os.path.join(out, "phone.arpa")
    subprocess.run(["sphinx_lm_convert", "-i", SOURCE, "-o", tabbed, "-ofmt", "arpa"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    counts = {}
    order = 0
    with open(tabbed) as source, open(os.path.join(out, "phone-spaced.arpa"), "w") as target:
        for line in source:
            line = line.rstrip("\n")
            header = re.match(r"^\\(\d)-grams:$", line)
            if header:
                order = int(header.group(1))
            elif line.startswith("\\"):
                order = 0
            count = re.match(r"^ngram (\d)=(\d+)$", line)
            if count:
                counts[count.group(1)] = int(count.group(2))
            target.write(spaced(line, order) + "\n")
    with open(os.path.join(out, "counts.json"), "w") as done:
        json.dump(counts, done)


if __name__ == "__main__":
    main(sys.argv[1])
