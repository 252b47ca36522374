#!/usr/bin/env python3
"""Makes a word list of near variants of one word, each written with an
apostrophe, for timing `spellcheck-list -S` on that word against it:

    python3 make_variants.py --word necessary --count 64000 --seed 1 --out list.txt

Each entry is the word with one or two edits (a letter a-z put in, one left
out, replaced by a letter, or two neighbours swapped), each at a random
place, and then an apostrophe put in at half its length, give or take one.
An entry that holds the word itself is drawn again, so that the word is
missing from the list and is listed with its corrections.

Every entry is within two edits of the word, and none is its own lookup
form: each is a correction only if its form (the apostrophe dropped) stands
whole somewhere in the text, which only a lookup can tell, and the
apostrophe near the middle leaves no part of an entry long enough to hold
another's form (but for a few made two letters shorter). So nearly every
entry is held for a lookup and found absent: the case the corrections'
batched lookups are for. The same seed and count give the same file; a
larger count with the same seed starts with the same entries.

The counts (entries, distinct entries, distinct forms) go to standard error.
"""

import argparse
import random
import sys

LETTERS = "abcdefghijklmnopqrstuvwxyz"


def variant(word, rng):
    w = list(word)
    for _ in range(rng.randint(1, 2)):
        kind = rng.randrange(4)
        at = rng.randrange(len(w))
        if kind == 0:
            w.insert(rng.randrange(len(w) + 1), rng.choice(LETTERS))
        elif kind == 1 and len(w) > 2:
            del w[at]
        elif kind == 2:
            w[at] = rng.choice(LETTERS)
        elif at + 1 < len(w):
            w[at], w[at + 1] = w[at + 1], w[at]
    w.insert(len(w) // 2 + rng.randint(-1, 1), "'")
    return "".join(w)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--word", default="necessary")
    ap.add_argument("--count", type=int, required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    if len(args.word) < 4 or any(c not in LETTERS for c in args.word):
        sys.exit("--word: four or more letters a-z")
    rng = random.Random(args.seed)
    entries = []
    while len(entries) < args.count:
        entry = variant(args.word, rng)
        if args.word not in entry:
            entries.append(entry)
    with open(args.out, "w", encoding="ascii", newline="\n") as out:
        out.write("".join(e + "\n" for e in entries))
    forms = {e.replace("'", "") for e in entries}
    print("%s: %d entries, %d distinct, %d distinct forms"
          % (args.out, len(entries), len(set(entries)), len(forms)), file=sys.stderr)


if __name__ == "__main__":
    main()
