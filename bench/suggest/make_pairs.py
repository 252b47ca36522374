#!/usr/bin/env python3
"""Makes misspelling pairs, `typo<TAB>intended<TAB>kind` a line, from the words
of Debian's wamerican list, for measuring how often a correction list puts the
intended word first or among its first five.

    python3 make_pairs.py --seed 1 --count 2000 --out pairs-tune.tsv
    python3 make_pairs.py --seed 2 --count 2000 --exclude pairs-tune.tsv --out pairs-test.tsv

The same seed, word list, hunspell and aspell dictionaries give the same file.

Intended words are the entries of the list that are lower-case a-z only and at
least 3 letters long, drawn uniformly without replacement (a walk through a
seeded shuffle of them). Proper nouns and possessives are left out because a
typo of "Paris" or "cat's" is not a lower-case word the tool would list as
such; words of one or two letters because nearly every edit of them is itself
a word or occurs inside one of the list's 100,000 lines (all but a handful of
the 26 * 26 letter pairs do), so the tool would not list the typo at all.
Each word must be known to both peers (hunspell -a -d en_US and aspell -a
-d en_US say `*` for it), so that neither is marked down for a word its own
dictionary lacks; they are asked once each for a whole chunk of words.

One edit is made to each word, of a kind drawn with the weights below (the
kind is kept until a word takes it, so the kinds of the pairs follow the
weights whatever each kind's rejection rate), at a random position; a word
gets up to TRIES positions, then gives way to the next. A typo is rejected
when it is the intended word, a line of the list (case-insensitively), a
substring of the list's text (each line followed by a newline: the tool would
find it and not list it), or a typo already made for another word. The
counts of each are written to standard error.
"""

import argparse
import random
import sys

import wordlists

MIN_LENGTH = 3
TRIES = 10

# Single edits, weighted roughly as they come in typed text: a wrong key and a
# left-out letter most often, a transposition often, a stray or repeated key
# less; vowels are where people who know the word still get it wrong.
KINDS = [
    ("dropped", 20),    # a letter left out
    ("doubled", 10),    # a letter typed twice
    ("swapped", 15),    # two adjacent, different letters in the wrong order
    ("neighbour", 25),  # a letter replaced by a QWERTY neighbour
    ("inserted", 10),   # a neighbour's key typed beside the letter
    ("vowel", 20),      # a vowel replaced by another vowel
]

VOWELS = "aeiou"

# Key centres on a QWERTY keyboard, in key widths: each row is set off from
# the one above by a quarter and a half key.
ROWS = [("qwertyuiop", 0.0), ("asdfghjkl", 0.25), ("zxcvbnm", 0.75)]


def keyboard_neighbours():
    where = {}
    for r, (keys, offset) in enumerate(ROWS):
        for c, key in enumerate(keys):
            where[key] = (r, c + offset)
    neighbours = {}
    for key, (r, x) in where.items():
        near = []
        for other, (r2, x2) in where.items():
            if other == key:
                continue
            if (r2 == r and abs(x2 - x) == 1) or (abs(r2 - r) == 1 and abs(x2 - x) < 1):
                near.append(other)
        neighbours[key] = "".join(sorted(near))
    return neighbours


NEIGHBOURS = keyboard_neighbours()


def make_typo(kind, word, rng):
    """One edit of `kind` at a random position of `word`, or None when the
    word has no place for it (no vowel, no two different adjacent letters)."""
    n = len(word)
    if kind == "dropped":
        i = rng.randrange(n)
        return word[:i] + word[i + 1:]
    if kind == "doubled":
        i = rng.randrange(n)
        return word[:i + 1] + word[i] + word[i + 1:]
    if kind == "swapped":
        places = [i for i in range(n - 1) if word[i] != word[i + 1]]
        if not places:
            return None
        i = rng.choice(places)
        return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    if kind == "neighbour":
        i = rng.randrange(n)
        return word[:i] + rng.choice(NEIGHBOURS[word[i]]) + word[i + 1:]
    if kind == "inserted":
        i = rng.randrange(n)
        key = rng.choice(NEIGHBOURS[word[i]])
        if rng.random() < 0.5:
            return word[:i] + key + word[i:]
        return word[:i + 1] + key + word[i + 1:]
    if kind == "vowel":
        places = [i for i in range(n) if word[i] in VOWELS]
        if not places:
            return None
        i = rng.choice(places)
        return word[:i] + rng.choice(VOWELS.replace(word[i], "")) + word[i + 1:]
    raise ValueError(kind)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", type=int, required=True)
    ap.add_argument("--count", type=int, default=2000)
    ap.add_argument("--out", required=True)
    ap.add_argument("--word-list", default=wordlists.WAMERICAN)
    ap.add_argument("--exclude", action="append", default=[], metavar="PAIRS",
                    help="leave out the intended words and typos of this pairs file "
                         "(a held-out set shares no word with the set it is held out from)")
    args = ap.parse_args()

    wl = wordlists.WordList(args.word_list)
    excluded_words = set()
    taken = set()
    for path in args.exclude:
        for typo, intended, _ in wordlists.read_pairs(path):
            excluded_words.add(intended)
            taken.add(typo)

    rng = random.Random(args.seed)
    order = wl.lower_words(MIN_LENGTH)
    rng.shuffle(order)
    order = [w for w in order if w not in excluded_words]

    names = [k for k, _ in KINDS]
    weights = [w for _, w in KINDS]
    stats = {"words tried": 0, "unknown to a peer": 0, "no place for the kind": 0,
             "gave no typo": 0, "attempts": 0}
    rejected = {}
    rows = []
    kind = rng.choices(names, weights)[0]
    chunk = max(4 * args.count, 1000)
    start = 0
    while len(rows) < args.count:
        if start >= len(order):
            sys.exit("ran out of words after %d pairs" % len(rows))
        batch = order[start:start + chunk]
        start += chunk
        known = wordlists.known_to_peers(batch)
        for word in batch:
            if len(rows) >= args.count:
                break
            stats["words tried"] += 1
            if word not in known:
                stats["unknown to a peer"] += 1
                continue
            made = None
            for _ in range(TRIES):
                typo = make_typo(kind, word, rng)
                if typo is None:
                    stats["no place for the kind"] += 1
                    break
                stats["attempts"] += 1
                why = wl.rejection(typo, word)
                if why is None and typo in taken:
                    why = "a typo already made"
                if why is None:
                    made = typo
                    break
                rejected[why] = rejected.get(why, 0) + 1
            if made is None:
                stats["gave no typo"] += 1
                continue
            taken.add(made)
            rows.append((made, word, kind))
            kind = rng.choices(names, weights)[0]

    wordlists.write_pairs(args.out, rows)
    err = sys.stderr
    print("%s: %d pairs (seed %d)" % (args.out, len(rows), args.seed), file=err)
    for key, value in stats.items():
        print("  %-24s %d" % (key, value), file=err)
    print("  attempts rejected:", file=err)
    for why in ("same as the intended word", "a line of the word list",
                "a substring of the word list", "a typo already made"):
        n = rejected.get(why, 0)
        share = 100.0 * n / stats["attempts"] if stats["attempts"] else 0.0
        print("    %-30s %5d  %5.1f%% of attempts" % (why, n, share), file=err)
    print("  pairs per kind:", file=err)
    for name in names:
        print("    %-10s %d" % (name, sum(1 for r in rows if r[2] == name)), file=err)


if __name__ == "__main__":
    main()
