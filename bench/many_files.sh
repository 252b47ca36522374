#!/usr/bin/env bash
# What a tree of many small documents costs beside one word list, in paired
# rounds (bench/suggest/paired.py: A B A B ..., the ratio taken pair by pair):
#
#   SPELLCHECK_LIST=build/spellcheck-list bash bench/many_files.sh
#
# `spellcheck-list -rc` over FILES empty files (5,000 by default) with
# american-english (985 KB) against the same with the example's 331-byte
# list. A fact of the word list worked out again per document shows as the
# first costing more than the second by the list's size for every file;
# made once per run, the two differ by one load of the list. The same with
# 4 bytes in each file, so that each document is read and scanned too.
# Environment: SPELLCHECK_LIST (required), FILES, RUNS (pairs, 11).
# Packages it lacks (wamerican, python3) are installed with apt-get.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${SPELLCHECK_LIST:?set SPELLCHECK_LIST to the spellcheck-list binary}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
files=${FILES:-5000}
runs=${RUNS:-11}
words=/usr/share/dict/american-english
small=$here/../example/Dictionary.txt

need=()
[ -r "$words" ] || need+=(wamerican)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/words"
for ((i = 0; i < files; ++i)); do
  : >"$work/empty/$i.txt"
  printf 'wrd\n' >"$work/words/$i.txt"
done
grep -m1 'model name' /proc/cpuinfo || true
grep -m1 -E '^cpu family' /proc/cpuinfo || true
grep -m1 -E '^model\s' /proc/cpuinfo || true
for tree in empty words; do
  # Both lists must give one line per file before anything is timed.
  for list in "$words" "$small"; do
    lines=$(cd "$work" && "$bin" -rc -d "$list" "$tree" | wc -l)
    [ "$lines" -eq "$files" ] || { echo "$tree with $list: $lines lines, not $files" >&2; exit 1; }
  done
  echo "== $files files ($tree): american-english (A) against the example list (B)"
  (cd "$work" && python3 "$here/suggest/paired.py" -n "$runs" \
    --vs "$bin -rc -d $small $tree" -- "$bin" -rc -d "$words" "$tree")
done
