"""What make_pairs.py, make_real.py and score.py share: the word list as
spellcheck-list sees it, and ispell's pipe protocol (`-a`) as hunspell and
aspell speak it.

Standard library only, so that the benchmark runs on any machine with python3
and the Debian packages it names.
"""

import os
import re
import subprocess
import sys

WAMERICAN = "/usr/share/dict/american-english"

HUNSPELL = ["hunspell", "-a", "-d", "en_US"]
ASPELL = ["aspell", "-a", "-d", "en_US"]

LOWER_WORD = re.compile(r"[a-z]+\Z")


class WordList:
    """A word list read as spellcheck-list reads it: every line, each one
    followed by one newline in `text`, as bytes (wamerican has entries outside
    ASCII, and the tool compares bytes)."""

    def __init__(self, path=WAMERICAN):
        with open(path, "rb") as f:
            data = f.read()
        lines = data.split(b"\n")
        if lines and lines[-1] == b"":
            lines.pop()
        self.path = path
        self.lines = lines
        self.text = b"".join(line + b"\n" for line in lines)
        # bytes.lower() lowers A-Z only, as the tool's lookup form does.
        self.lowered_lines = {line.lower() for line in lines}

    def lower_words(self, min_length):
        """The entries that are lower-case a-z only, at least min_length
        long, once each, in the list's order."""
        seen = set()
        words = []
        for line in self.lines:
            try:
                word = line.decode("ascii")
            except UnicodeDecodeError:
                continue
            if len(word) >= min_length and LOWER_WORD.match(word) and word not in seen:
                seen.add(word)
                words.append(word)
        return words

    def rejection(self, typo, intended):
        """Why `typo` cannot stand for a misspelling of `intended` that the
        tool lists, or None when it can. A typo here is lower-case a-z, so it
        is its own lookup form."""
        if typo == intended:
            return "same as the intended word"
        raw = typo.encode("ascii")
        if raw in self.lowered_lines:
            return "a line of the word list"
        # The tool finds a word anywhere in the list's text, so such a typo
        # would never be listed and no suggestion could be asked for it.
        if raw in self.text:
            return "a substring of the word list"
        return None


def ispell_pipe(command, words):
    """Runs `command` (an ispell -a pipe) once on all `words`, each on its own
    line behind `^` (so that no word is taken as one of the protocol's
    commands), and returns one (code, suggestions) for each word, in order:
    code is '*', '+' or '-' for an accepted word (suggestions empty), '&' with
    the suggestions best first, '#' for none, '?' for guesses."""
    payload = "".join("^" + w + "\n" for w in words).encode("utf-8")
    env = dict(os.environ, LC_ALL="C.UTF-8")
    proc = subprocess.run(command, input=payload, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env, check=False)
    if proc.returncode != 0:
        sys.exit("%s failed (status %d): %s" % (" ".join(command), proc.returncode,
                                                proc.stderr.decode("utf-8", "replace").strip()))
    out = proc.stdout.decode("utf-8", "replace").split("\n")
    # The first line is the banner; then each input line is answered by its
    # result lines and one empty line.
    blocks = []
    current = []
    for line in out[1:]:
        if line == "":
            blocks.append(current)
            current = []
        else:
            current.append(line)
    if len(blocks) < len(words):
        sys.exit("%s answered %d of %d lines" % (" ".join(command), len(blocks), len(words)))
    results = []
    for word, block in zip(words, blocks):
        if len(block) != 1:
            sys.exit("%s: %r answered by %d lines: %r" % (command[0], word, len(block), block))
        results.append(parse_answer(command[0], word, block[0]))
    return results


def parse_answer(name, word, line):
    code = line[:1]
    if code in "*+-":
        return (code, [])
    fields = line.split(" ")
    if code == "#":
        if fields[1] != word:
            sys.exit("%s: answer %r for %r" % (name, line, word))
        return (code, [])
    if code in "&?":
        head, sep, tail = line.partition(": ")
        if fields[1] != word or not sep:
            sys.exit("%s: answer %r for %r" % (name, line, word))
        return (code, tail.split(", "))
    sys.exit("%s: unknown answer %r for %r" % (name, line, word))


def known_to_peers(words):
    """The subset of `words` that both hunspell and aspell accept as they
    stand ('*': found in the dictionary as it is), asked in one run of each."""
    words = list(words)
    known = set(words)
    for command in (HUNSPELL, ASPELL):
        for word, (code, _) in zip(words, ispell_pipe(command, words)):
            if code != "*":
                known.discard(word)
    return known


def read_pairs(path):
    """(typo, intended, kind) rows of a pairs file."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line:
                continue
            fields = line.split("\t")
            if len(fields) < 2:
                sys.exit("%s:%d: not typo<TAB>intended[<TAB>kind]" % (path, number))
            kind = fields[2] if len(fields) > 2 else "-"
            rows.append((fields[0], fields[1], kind))
    return rows


def write_pairs(path, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for typo, intended, kind in rows:
            f.write("%s\t%s\t%s\n" % (typo, intended, kind))
