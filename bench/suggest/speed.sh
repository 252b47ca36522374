#!/usr/bin/env bash
# What --suggest costs, in paired rounds (A B A B ..., the ratio taken pair by
# pair, medians quoted), against aspell as the yardstick:
#
#   SPELLCHECK_LIST=build/spellcheck-list bash bench/suggest/speed.sh
#
# 1. spellcheck-list -S5 -d american-english on the 2,000 typos of
#    pairs-test.tsv, one a line, against `aspell -a -d en_US` on the same file:
#    the A/B ratios.
# 2. spellcheck-list -S5 against spellcheck-list without -S on a real document,
#    the Jargon File (Debian's jargon-text), with the same word list: the time
#    that the corrections add, per missing word, beside aspell's time per word
#    from (1) and its time per word beyond its start-up, from
# 3. aspell on the 2,000 typos against aspell on an empty input.
#
# Every command's output goes to a file of its own (sh -c 'exec CMD >>FILE
# 2>&1'), so that the figures time the work and not a pipe; the output of one
# run of each is checked first. Environment: SPELLCHECK_LIST (required), RUNS
# (pairs of runs, 11), DOCUMENT (the document of 2, the Jargon File by
# default), BENCH_TIMER (a paired-rounds timer taking `-n RUNS --timeout S
# --vs 'B' -- A...` and printing rows `A wall s MIN MEDIAN MAX`, `A cpu s`,
# `B ...`, `A/B wall`, `A/B cpu`; paired.py beside this script by default).
# Packages it lacks are installed with apt-get.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${SPELLCHECK_LIST:?set SPELLCHECK_LIST to the spellcheck-list binary}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
runs=${RUNS:-11}
words=/usr/share/dict/american-english

need=()
[ -r "$words" ] || need+=(wamerican)
command -v python3 >/dev/null || need+=(python3)
command -v aspell >/dev/null || need+=(aspell)
[ "$(dpkg-query -W -f='${db:Status-Status}' aspell-en 2>/dev/null)" = installed ] || need+=(aspell-en)
[ -n "${DOCUMENT:-}" ] || [ -r /usr/share/doc/jargon-text/jargon.txt.gz ] || need+=(jargon-text)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cut -f1 "$here/pairs-test.tsv" >"$work/typos"
: >"$work/empty"
if [ -n "${DOCUMENT:-}" ]; then
  cp "$DOCUMENT" "$work/document"
else
  zcat /usr/share/doc/jargon-text/jargon.txt.gz >"$work/document"
fi
typos=$(wc -l <"$work/typos")
qbin=$(printf '%q' "$bin")

echo "CPU: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "family $(sed -n 's/^cpu family[[:space:]]*: //p' /proc/cpuinfo | head -1)" \
  "model $(sed -n 's/^model[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
  "$(nproc) CPUs visible"
echo "spellcheck-list: $bin"
echo "aspell: $(aspell -v | head -1)"

# The outputs, once, before any timing: every typo listed with its
# corrections, every typo answered by aspell.
"$bin" -S5 -d "$words" "$work/typos" >"$work/check.out" || [ $? -eq 1 ]
listed=$(grep -c ': ' "$work/check.out" || true)
[ "$listed" -eq "$typos" ] || {
  echo "spellcheck-list -S5 listed $listed of $typos typos with ': ' (is -S there?)" >&2; exit 1; }
answered=$(aspell -a -d en_US <"$work/typos" | grep -c '^[&#*+-]' || true)
[ "$answered" -eq "$typos" ] || { echo "aspell answered $answered of $typos typos" >&2; exit 1; }
missing=$("$bin" -c -d "$words" "$work/document" || [ $? -eq 1 ])
"$bin" -d "$words" "$work/document" >"$work/plain.out" || [ $? -eq 1 ]
distinct=$(python3 -c '
import sys
drop = set(b"()/\"'"'"'!@#$%^&*-+=,.?`~[]{}")
forms = {bytes(c for c in line.rstrip(b"\n") if c not in drop).lower()
         for line in open(sys.argv[1], "rb")}
print(len(forms))' "$work/plain.out")
"$bin" -S5 -d "$words" "$work/document" >"$work/suggest.out" || [ $? -eq 1 ]
[ "$(wc -l <"$work/suggest.out")" -eq "$missing" ] || {
  echo "spellcheck-list -S5 wrote $(wc -l <"$work/suggest.out") lines for $missing missing words" >&2
  exit 1; }
echo "document: $(wc -c <"$work/document") bytes, $missing missing words," \
  "$distinct distinct lookup forms among them; $typos typos"

# Runs a paired call: label, command A (one string for sh -c), command B (the
# same). Its report goes to $work/LABEL.txt and to standard output.
paired() {
  local label=$1 a=$2 b=$3
  local timer=(python3 "$here/paired.py")
  [ -z "${BENCH_TIMER:-}" ] || timer=("$BENCH_TIMER")
  echo
  echo "== $label"
  echo "\$ ${timer[*]} -n $runs --timeout 3600 --vs \"sh -c '$b'\" -- sh -c '$a'"
  "${timer[@]}" -n "$runs" --timeout 3600 --vs "sh -c '$b'" -- sh -c "$a" | tee "$work/$label.txt"
}

# The median of one row (`A wall s`, `A/B cpu`, ...) of a paired call's report.
median() {
  awk -v row="$2" 'index($0, row " ") == 1 { print $(NF - 1); exit }' "$work/$1.txt"
}

paired typos \
  "exec $qbin -S5 -d $words $work/typos >>$work/a1 2>&1" \
  "exec aspell -a -d en_US <$work/typos >>$work/b1 2>&1"
paired document \
  "exec $qbin -S5 -d $words $work/document >>$work/a2 2>&1" \
  "exec $qbin -d $words $work/document >>$work/b2 2>&1"
paired aspell-start \
  "exec aspell -a -d en_US <$work/typos >>$work/a3 2>&1" \
  "exec aspell -a -d en_US <$work/empty >>$work/b3 2>&1"

echo
echo "== figures (medians; per word in microseconds)"
python3 - "$typos" "$missing" "$distinct" \
  "$(median typos 'A/B wall')" "$(median typos 'A/B cpu')" \
  "$(median document 'A wall s')" "$(median document 'B wall s')" \
  "$(median document 'A cpu s')" "$(median document 'B cpu s')" \
  "$(median document 'A/B wall')" "$(median document 'A/B cpu')" \
  "$(median typos 'B wall s')" "$(median typos 'B cpu s')" \
  "$(median aspell-start 'A wall s')" "$(median aspell-start 'B wall s')" \
  "$(median aspell-start 'A cpu s')" "$(median aspell-start 'B cpu s')" <<'EOF'
import sys
(typos, missing, distinct, r_wall, r_cpu, dw_a, dw_b, dc_a, dc_b, dr_wall, dr_cpu,
 asp_wall, asp_cpu, s_wall_a, s_wall_b, s_cpu_a, s_cpu_b) = sys.argv[1:]
typos, missing, distinct = int(typos), int(missing), int(distinct)
f = float
us = 1e6
print("1. %d typos: spellcheck-list -S5 / aspell = %s wall, %s cpu" % (typos, r_wall, r_cpu))
print("2. document: spellcheck-list -S5 / without -S = %s wall, %s cpu" % (dr_wall, dr_cpu))
print("   added by -S5: %.3f s wall, %.3f s cpu (medians %s - %s s wall, %s - %s s cpu)"
      % (f(dw_a) - f(dw_b), f(dc_a) - f(dc_b), dw_a, dw_b, dc_a, dc_b))
if missing:
    print("   per missing word (%d): %.1f us wall, %.1f us cpu"
          % (missing, (f(dw_a) - f(dw_b)) / missing * us, (f(dc_a) - f(dc_b)) / missing * us))
if distinct:
    print("   per distinct lookup form (%d): %.1f us wall, %.1f us cpu"
          % (distinct, (f(dw_a) - f(dw_b)) / distinct * us, (f(dc_a) - f(dc_b)) / distinct * us))
print("3. aspell per word, start-up included: %.1f us wall, %.1f us cpu"
      % (f(asp_wall) / typos * us, f(asp_cpu) / typos * us))
print("   aspell per word beyond its start-up: %.1f us wall, %.1f us cpu"
      " (medians %s - %s s wall, %s - %s s cpu)"
      % ((f(s_wall_a) - f(s_wall_b)) / typos * us, (f(s_cpu_a) - f(s_cpu_b)) / typos * us,
         s_wall_a, s_wall_b, s_cpu_a, s_cpu_b))
EOF
