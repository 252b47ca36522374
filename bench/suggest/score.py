#!/usr/bin/env python3
"""Scores correction lists on a pairs file (typo<TAB>intended[<TAB>kind]): the
share of pairs whose intended word each tool puts first, and among its first
five. accuracy.sh is the way in; see README.md."""

import argparse
import doctest
import os
import subprocess
import sys
import tempfile
import time

import wordlists

TOOLS = ["spellcheck-list", "hunspell", "aspell"]
PEERS = ["hunspell", "aspell"]


def run_spellcheck_list(binary, typos, word_list, keep):
    """Suggestions of `spellcheck-list -n -S5` for each typo, None for a typo
    that it does not list. Its lines are `LINE:TOKEN: c1, c2, ...`, the
    corrections after the line's last ": "."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "typos.txt")
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write("".join(t + "\n" for t in typos))
        proc = subprocess.run([binary, "-n", "-S5", "-d", word_list, path],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if proc.returncode not in (0, 1) or proc.stderr:
        sys.exit("%s: status %d, standard error: %s" % (
            binary, proc.returncode, proc.stderr.decode("utf-8", "replace").strip()))
    if keep:
        with open(os.path.join(keep, "spellcheck-list.out"), "wb") as f:
            f.write(proc.stdout)
    results = [None] * len(typos)
    for line in proc.stdout.decode("utf-8", "replace").split("\n"):
        if not line:
            continue
        number, _, rest = line.partition(":")
        cut = rest.rfind(": ")
        if not number.isdigit() or cut < 0:
            sys.exit("%s: a line not of the form LINE:TOKEN: c1, c2 (is -S there?): %r"
                     % (binary, line))
        index = int(number) - 1
        if not 0 <= index < len(typos) or rest[:cut] != typos[index] or results[index] is not None:
            sys.exit("%s: line %r does not match the input" % (binary, line))
        tail = rest[cut + 2:]
        results[index] = tail.split(", ") if tail else []
    return results


def run_peer(name, typos, keep):
    command = {"hunspell": wordlists.HUNSPELL, "aspell": wordlists.ASPELL}[name]
    answers = wordlists.ispell_pipe(command, typos)
    if keep:
        with open(os.path.join(keep, name + ".out"), "w", encoding="utf-8") as f:
            for typo, (code, suggestions) in zip(typos, answers):
                f.write("%s\t%s\t%s\n" % (typo, code, ", ".join(suggestions)))
    # A typo the peer accepts is one it offers nothing for.
    return [None if code in "*+-" else suggestions for code, suggestions in answers]


def score(rows, results):
    n = len(rows)
    top1 = top5 = unlisted = empty = 0
    for (typo, intended, _), suggestions in zip(rows, results):
        if suggestions is None:
            unlisted += 1
            continue
        if not suggestions:
            empty += 1
        folded = [s.strip().lower() for s in suggestions[:5]]
        target = intended.lower()
        if folded and folded[0] == target:
            top1 += 1
        if target in folded:
            top5 += 1
    return n, top1, top5, unlisted, empty


def osa_distance(a, b):
    """The optimal string alignment distance between a and b: the fewest
    insertions, deletions, substitutions and swaps of two adjacent letters
    that turn a into b, no substring edited more than once (so a swapped pair
    is not then edited again, unlike the unrestricted Damerau distance).

    >>> [osa_distance(a, b) for a, b in [("abc", "abc"), ("", "abc"), ("abc", "")]]
    [0, 3, 3]
    >>> [osa_distance(a, b) for a, b in [("teh", "the"), ("acress", "across"),
    ...                                  ("abitrarily", "arbitrarily"), ("umbrela", "umbrella")]]
    [1, 1, 1, 1]
    >>> [osa_distance(a, b) for a, b in [("ab", "ba"), ("abcd", "badc"), ("recieve", "receive")]]
    [1, 2, 1]
    >>> [osa_distance(a, b) for a, b in [("kitten", "sitting"), ("accomodate", "acommodate")]]
    [3, 2]
    >>> osa_distance("ca", "abc")  # Damerau: 2 (ca -> ac -> abc); here the swapped pair stays whole
    3
    >>> osa_distance("abc", "ca") == osa_distance("ca", "abc")
    True
    """
    previous2 = None
    previous = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        row = [i] + [0] * len(b)
        for j in range(1, len(b) + 1):
            cost = 0 if a[i - 1] == b[j - 1] else 1
            best = min(previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost)
            if (i > 1 and j > 1 and a[i - 1] == b[j - 2] and a[i - 2] == b[j - 1]
                    and a[i - 1] != b[j - 1]):
                best = min(best, previous2[j - 2] + 1)
            row[j] = best
        previous2, previous = previous, row
    return previous[len(b)]


def distance_bucket(typo, intended):
    """"1", "2" or "3+": the OSA distance of a pair, compared case-insensitively
    as the suggestions are; "0" for a pair that is no misspelling at all."""
    d = osa_distance(typo.lower(), intended.lower())
    return "3+" if d >= 3 else str(d)


def percent(part, whole):
    return "%.1f%%" % (100.0 * part / whole) if whole else "-"


def print_table(title, rows, results_by_tool):
    """unlisted: typos a peer accepted as words of its own dictionary, or that
    spellcheck-list did not list; no sugg.: typos given an empty list."""
    print(title)
    print("  %-16s %7s %7s %6s %9s %9s" % ("tool", "top-1", "top-5", "pairs", "unlisted", "no sugg."))
    for tool, results in results_by_tool.items():
        n, top1, top5, unlisted, empty = score(rows, results)
        print("  %-16s %7s %7s %6d %9d %9d" % (tool, percent(top1, n), percent(top5, n), n,
                                              unlisted, empty))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("pairs", nargs="?")
    ap.add_argument("--tools", default=",".join(TOOLS),
                    help="comma-separated, of: " + ", ".join(TOOLS))
    ap.add_argument("--peers", action="store_true", help="hunspell and aspell only")
    ap.add_argument("--by-kind", action="store_true", help="a table for each kind of typo too")
    ap.add_argument("--by-distance", action="store_true",
                    help="a table for each edit distance between typo and intended word too "
                    "(1, 2, 3 or more: optimal string alignment)")
    ap.add_argument("--self-test", action="store_true",
                    help="check the distance function against its table of cases, and exit")
    ap.add_argument("--keep", metavar="DIR", help="write each tool's raw answers into DIR")
    ap.add_argument("--word-list", default=wordlists.WAMERICAN)
    args = ap.parse_args()
    if args.self_test:
        failed, tried = doctest.testmod()
        print("%d of %d cases failed" % (failed, tried))
        sys.exit(1 if failed else 0)
    if args.pairs is None:
        ap.error("a pairs file is needed")

    tools = PEERS if args.peers else [t for t in args.tools.split(",") if t]
    for t in tools:
        if t not in TOOLS:
            sys.exit("unknown tool %r (known: %s)" % (t, ", ".join(TOOLS)))
    binary = os.environ.get("SPELLCHECK_LIST", "")
    if "spellcheck-list" in tools and not binary:
        sys.exit("set SPELLCHECK_LIST to the spellcheck-list binary, or give --peers")
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)

    rows = wordlists.read_pairs(args.pairs)
    typos = [r[0] for r in rows]
    results_by_tool = {}
    for tool in tools:
        started = time.monotonic()
        if tool == "spellcheck-list":
            results = run_spellcheck_list(binary, typos, args.word_list, args.keep)
        else:
            results = run_peer(tool, typos, args.keep)
        print("%s: %d typos in %.1f s" % (tool, len(typos), time.monotonic() - started),
              file=sys.stderr)
        results_by_tool[tool] = results

    print_table("%s: %d pairs" % (args.pairs, len(rows)), rows, results_by_tool)
    if args.by_kind:
        kinds = []
        for r in rows:
            if r[2] not in kinds:
                kinds.append(r[2])
        # A set of one kind (the real misspellings) has nothing to break down.
        for kind in sorted(kinds) if len(kinds) > 1 else []:
            picked = [i for i, r in enumerate(rows) if r[2] == kind]
            print_table("kind %s: %d pairs" % (kind, len(picked)), [rows[i] for i in picked],
                        {t: [res[i] for i in picked] for t, res in results_by_tool.items()})
    if args.by_distance:
        buckets = [distance_bucket(r[0], r[1]) for r in rows]
        for bucket in sorted(set(buckets)):
            picked = [i for i, b in enumerate(buckets) if b == bucket]
            print_table("distance %s: %d pairs" % (bucket, len(picked)), [rows[i] for i in picked],
                        {t: [res[i] for i in picked] for t, res in results_by_tool.items()})


if __name__ == "__main__":
    main()
