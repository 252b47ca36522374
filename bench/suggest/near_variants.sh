#!/usr/bin/env bash
# What -S costs on a word list made so that every correction must be looked
# up: near variants of one word, each written with an apostrophe
# (make_variants.py), 16,000, 64,000 and 128,000 of them, made at run time,
# against that word, in paired rounds (A B A B ..., the ratio taken pair by
# pair, medians quoted):
#
#   SPELLCHECK_LIST=build/spellcheck-list bash bench/suggest/near_variants.sh
#
# 1. `spellcheck-list -S -d LIST WORD` on 64,000 against 16,000 entries, and
#    on 128,000 against 64,000: four and twice the list, and how many times
#    the time (the target: at most 6 for four times the list).
# 2. With BEFORE set to another spellcheck-list (an older build), each list
#    with SPELLCHECK_LIST against it: the ratio new / before.
#
# The corrections of each list are checked first: the word listed, with the
# same corrections by both builds when BEFORE is set. Environment:
# SPELLCHECK_LIST (required), BEFORE, WORD (necessary), SEED (1), RUNS (pairs
# of runs, 11; BEFORE_RUNS for (2), RUNS by default), BENCH_TIMER (a
# paired-rounds timer with paired.py's command line and rows, paired.py
# beside this script by default).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
bin=$(absolute "${SPELLCHECK_LIST:?set SPELLCHECK_LIST to the spellcheck-list binary}")
before=""
[ -z "${BEFORE:-}" ] || before=$(absolute "$BEFORE")
word=${WORD:-necessary}
seed=${SEED:-1}
runs=${RUNS:-11}
before_runs=${BEFORE_RUNS:-$runs}
sizes=(16000 64000 128000)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "$word" >"$work/word"
for n in "${sizes[@]}"; do
  python3 "$here/make_variants.py" --word "$word" --count "$n" --seed "$seed" --out "$work/list$n"
done

echo "CPU: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "family $(sed -n 's/^cpu family[[:space:]]*: //p' /proc/cpuinfo | head -1)" \
  "model $(sed -n 's/^model[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "$(nproc) CPUs visible"
echo "spellcheck-list: $bin"
[ -z "$before" ] || echo "before: $before"

# The corrections, once each, before any timing.
for n in "${sizes[@]}"; do
  status=0
  "$bin" -S -d "$work/list$n" "$work/word" >"$work/out$n" || status=$?
  case "$(cat "$work/out$n")" in
    "$word: "*) ;;
    *) echo "spellcheck-list -S on $n entries did not list $word" >&2; exit 1 ;;
  esac
  [ "$status" -eq 1 ] || { echo "status $status on $n entries" >&2; exit 1; }
  if [ -n "$before" ]; then
    "$before" -S -d "$work/list$n" "$work/word" >"$work/before$n" || [ $? -eq 1 ]
    cmp -s "$work/out$n" "$work/before$n" || {
      echo "the builds' corrections differ on $n entries:" >&2
      cat "$work/out$n" "$work/before$n" >&2; exit 1; }
  fi
  echo "$n entries ($(wc -c <"$work/list$n") bytes): $(cat "$work/out$n")"
done

paired() {
  local label=$1 count=$2 a=$3 b=$4
  local timer=(python3 "$here/paired.py")
  [ -z "${BENCH_TIMER:-}" ] || timer=("$BENCH_TIMER")
  echo
  echo "== $label"
  echo "\$ ${timer[*]} -n $count --timeout 3600 --vs \"sh -c '$b'\" -- sh -c '$a'"
  "${timer[@]}" -n "$count" --timeout 3600 --vs "sh -c '$b'" -- sh -c "$a" | tee "$work/$label.txt"
}
median() {
  awk -v row="$2" 'index($0, row " ") == 1 { print $(NF - 1); exit }' "$work/$1.txt"
}
run() {  # the command line of one timed run: binary, entries
  echo "exec $(printf '%q' "$1") -S -d $work/list$2 $work/word >>$work/timed 2>&1"
}

paired 64000-vs-16000 "$runs" "$(run "$bin" 64000)" "$(run "$bin" 16000)"
paired 128000-vs-64000 "$runs" "$(run "$bin" 128000)" "$(run "$bin" 64000)"
if [ -n "$before" ]; then
  for n in "${sizes[@]}"; do
    paired "new-vs-before-$n" "$before_runs" "$(run "$bin" "$n")" "$(run "$before" "$n")"
  done
fi

echo
echo "== figures (medians)"
echo "16,000 entries: $(median 64000-vs-16000 'B wall s') s wall, $(median 64000-vs-16000 'B cpu s') s cpu"
echo "64,000 entries: $(median 64000-vs-16000 'A wall s') s wall, $(median 64000-vs-16000 'A cpu s') s cpu"
echo "128,000 entries: $(median 128000-vs-64000 'A wall s') s wall, $(median 128000-vs-64000 'A cpu s') s cpu"
echo "64,000 / 16,000: $(median 64000-vs-16000 'A/B wall') wall, $(median 64000-vs-16000 'A/B cpu') cpu (target: at most 6)"
echo "128,000 / 64,000: $(median 128000-vs-64000 'A/B wall') wall, $(median 128000-vs-64000 'A/B cpu') cpu"
if [ -n "$before" ]; then
  for n in "${sizes[@]}"; do
    echo "new / before, $n entries: $(median "new-vs-before-$n" 'A/B wall') wall" \
      "($(median "new-vs-before-$n" 'A wall s') s against $(median "new-vs-before-$n" 'B wall s') s)"
  done
fi
