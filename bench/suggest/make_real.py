#!/usr/bin/env python3
"""Makes pairs of REAL misspellings, `typo<TAB>intended<TAB>real` a line, from
the misspelling list of Debian's codespell package: misspellings that people
made, which no ranking was tuned on.

    python3 make_real.py --out pairs-real.tsv

Kept: entries with exactly one correction, where the correction is a
lower-case a-z line of wamerican known to both peers (hunspell and aspell say
`*`), and the misspelling is lower-case a-z, not a line of wamerican
(case-insensitively) and not a substring of its text (each line followed by a
newline), so that spellcheck-list lists it. When more than --limit entries
qualify, a seeded sample of that many is written, in the order of the
misspellings.

Licence: Debian's /usr/share/doc/codespell/copyright gives GPL-2.0 for every
file of the package, and codespell's own README (in the same directory) says
that dictionary.txt is a derived work of English Wikipedia, released under
the Creative Commons Attribution-ShareAlike 3.0 licence. A file made from it
would carry those terms into this MIT-licensed tree, so pairs-real.tsv is not
committed: this script makes it on the machine that runs the benchmark, from
the installed package (apt-get install codespell).
"""

import argparse
import random
import sys

import wordlists

CODESPELL = "/usr/lib/python3/dist-packages/codespell_lib/data/dictionary.txt"


def corrections(fix):
    """The corrections of one entry: `a`, or `a, b,` (several), or `a, b, reason`
    (the last field after a comma, when the line does not end with one, is
    why the fix is not applied automatically)."""
    if "," not in fix:
        return [fix.strip()]
    parts = [p.strip() for p in fix.split(",")]
    return [p for p in parts[:-1] if p]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--codespell", default=CODESPELL)
    ap.add_argument("--word-list", default=wordlists.WAMERICAN)
    ap.add_argument("--limit", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=3)
    args = ap.parse_args()

    wl = wordlists.WordList(args.word_list)
    lower_words = set(wl.lower_words(1))
    entries = {}
    stats = {"entries": 0, "not one correction": 0, "correction not a lower-case line": 0,
             "misspelling not lower-case a-z": 0, "misspelling listed twice": 0}
    rejected = {}
    with open(args.codespell, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if "->" not in line:
                continue
            stats["entries"] += 1
            typo, fix = line.split("->", 1)
            fixes = corrections(fix)
            if len(fixes) != 1:
                stats["not one correction"] += 1
                continue
            intended = fixes[0]
            if intended not in lower_words:
                stats["correction not a lower-case line"] += 1
                continue
            if not wordlists.LOWER_WORD.match(typo):
                stats["misspelling not lower-case a-z"] += 1
                continue
            why = wl.rejection(typo, intended)
            if why is not None:
                rejected[why] = rejected.get(why, 0) + 1
                continue
            if typo in entries:
                stats["misspelling listed twice"] += 1
                continue
            entries[typo] = intended

    known = wordlists.known_to_peers(sorted(set(entries.values())))
    kept = sorted((t, i) for t, i in entries.items() if i in known)
    unknown = len(entries) - len(kept)
    if len(kept) > args.limit:
        kept = sorted(random.Random(args.seed).sample(kept, args.limit))
    wordlists.write_pairs(args.out, [(t, i, "real") for t, i in kept])

    err = sys.stderr
    print("%s: %d pairs" % (args.out, len(kept)), file=err)
    for key, value in stats.items():
        print("  %-44s %d" % (key, value), file=err)
    for why, n in sorted(rejected.items()):
        print("  misspelling %-32s %d" % (why, n), file=err)
    print("  %-44s %d" % ("correction unknown to a peer", unknown), file=err)
    print("  %-44s %d" % ("qualified", len(entries) - unknown), file=err)


if __name__ == "__main__":
    main()
