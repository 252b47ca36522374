#!/usr/bin/env python3
"""How many of spellcheck-list's corrections are forms that the word list
holds only inside a longer entry (`heavys` within `heavyset`), not as a
whole entry (a run without whitespace, as it stands), and how many of the
first corrections are.

    python3 inner_share.py ANSWERS [WORDLIST]

ANSWERS is the raw output of `spellcheck-list -n -S5` (`accuracy.sh --keep
DIR` writes it as DIR/spellcheck-list.out); WORDLIST defaults to
wamerican."""
import sys

answers = sys.argv[1]
wordlist = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/dict/american-english"
with open(wordlist, "rb") as f:
    whole = set(f.read().split())
total = inner = firsts = inner_firsts = 0
with open(answers, "rb") as f:
    for line in f:
        line = line.rstrip(b"\n")
        cut = line.rfind(b": ")
        if cut < 0:
            continue
        offered = [w for w in line[cut + 2:].split(b", ") if w]
        for k, w in enumerate(offered):
            total += 1
            inner += w not in whole
            if k == 0:
                firsts += 1
                inner_firsts += w not in whole
print(f"{inner} of {total} corrections inner ({100.0 * inner / max(total, 1):.2f}%), "
      f"{inner_firsts} of {firsts} first ones ({100.0 * inner_firsts / max(firsts, 1):.2f}%)")
