#!/usr/bin/python3
"""Writes the words the spoken-to-written classes of each language can read, as a C++ source.

    known_words.py <output.cpp> <language> <source>... [<language> <source>...]

A class of a closed vocabulary reads a span only through the words its sources spell: tables,
keywords and the patterns it looks for are all string literals there. Every literal of every
source named for the language is read (escapes decoded, neighbouring literals joined, comments
and preprocessor lines left out) and cut into its runs of letters, lower-cased. Each word is kept also without its accents and
without trailing s's, the two ways the classes change a word before comparing it. The list can
therefore never fall behind the classes: a word added to a class is in the next build's list.
"""

import pathlib
import re
import sys
import unicodedata

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", "'": "'", '"': '"', "?": "?", "a": "\a",
           "b": "\b", "f": "\f", "v": "\v"}


def decoded(body):
    """The text of a literal's body, its escapes decoded."""
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        kind = body[i + 1]
        if kind in "uU":
            size = 4 if kind == "u" else 8
            out.append(chr(int(body[i + 2:i + 2 + size], 16)))
            i += 2 + size
        elif kind == "x":
            digits = re.match(r"[0-9A-Fa-f]+", body[i + 2:]).group(0)
            out.append(chr(int(digits, 16)))
            i += 2 + len(digits)
        elif kind in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group(0)
            out.append(chr(int(digits, 8)))
            i += 1 + len(digits)
        else:
            out.append(ESCAPES.get(kind, kind))
            i += 2
    return "".join(out)


def literals(source):
    """The string literals of a C++ source, neighbours separated by white space only joined."""
    found, i, joined, last_end = [], 0, None, -1
    while i < len(source):
        if source[i] == "#" and (i == 0 or source[i - 1] == "\n"):
            i = source.find("\n", i)
            i = len(source) if i < 0 else i
        elif source.startswith("//", i):
            i = source.find("\n", i)
            i = len(source) if i < 0 else i
        elif source.startswith("/*", i):
            i = source.find("*/", i + 2) + 2
        elif source[i] == "'" and not (i > 0 and (source[i - 1].isalnum() or source[i - 1] == "_")):
            end = i + 1
            while source[end] != "'":
                end += 2 if source[end] == "\\" else 1
            i = end + 1
        elif source[i] == '"':
            raw = i > 0 and source[i - 1] == "R"
            if raw:
                open_paren = source.index("(", i)
                delimiter = source[i + 1:open_paren]
                end = source.index(")" + delimiter + '"', open_paren)
                text, i_next = source[open_paren + 1:end], end + len(delimiter) + 2
            else:
                end = i + 1
                while source[end] != '"':
                    end += 2 if source[end] == "\\" else 1
                text, i_next = decoded(source[i + 1:end]), end + 1
            if joined is not None and source[last_end:i].strip() in ("", "u8", "L", "u", "U", "R", "u8R", "LR"):
                found[-1] += text
            else:
                found.append(text)
            joined, last_end, i = True, i_next, i_next
        else:
            i += 1
    return found


def without_accents(word):
    return "".join(c for c in unicodedata.normalize("NFD", word) if not unicodedata.combining(c))


def letter_runs(text):
    """The runs of letters of the text, lower-cased."""
    runs, run = [], []
    for c in text.lower():
        if c.isalpha():
            run.append(c)
        elif run:
            runs.append("".join(run))
            run = []
    if run:
        runs.append("".join(run))
    return runs


def words_of(sources):
    words = set()
    for path in sources:
        for text in literals(pathlib.Path(path).read_text(encoding="utf-8")):
            for word in letter_runs(text):
                for form in (word, without_accents(word)):
                    words.add(form)
                    if form.rstrip("s"):
                        words.add(form.rstrip("s"))
    return sorted(words)


def cpp_string(word):
    """The word as a C++ literal: letters only, so nothing needs escaping."""
    return '"' + word + '"'


def main():
    output, languages = pathlib.Path(sys.argv[1]), []
    for argument in sys.argv[2:]:
        if "/" in argument:
            languages[-1][1].append(argument)
        else:
            languages.append((argument, []))
    lines = ["// Written by known_words.py from the sources of the spoken-to-written classes: every word",
             "// their string literals spell, lower-cased, with its forms without accents and without",
             "// trailing s's. Do not edit.",
             '#include "known_words.h"', "", "#include <array>", "", "namespace veve {", "namespace {", ""]
    for language, sources in languages:
        words = words_of(sources)
        lines.append("constexpr std::array<std::string_view, %d> %s{" % (len(words), language.upper()))
        lines += ["    %s," % cpp_string(word) for word in words]
        lines += ["};", ""]
    lines += ["}  // namespace", "", "std::span<const std::string_view> known_words(Language language) {",
              "    switch (language) {"]
    for language, _ in languages:
        lines.append("    case Language::%s:" % language)
        lines.append("        return %s;" % language.upper())
    lines += ["    default:", "        return {};", "    }", "}", "", "}  // namespace veve", ""]
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text("\n".join(lines), encoding="utf-8")


if __name__ == "__main__":
    main()
