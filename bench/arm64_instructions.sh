#!/usr/bin/env bash
# Guest instructions that the ARM64 build executes under qemu-aarch64, with
# each instruction set of its family forced (SPELLCHECK_SCAN), on three runs:
#   - count: spellcheck on the example letter against american-english
#     (wamerican);
#   - suggest: spellcheck-list -S on the first TYPOS (300) typos of
#     bench/suggest/pairs-test.tsv, one a line, against american-english;
#   - jargon: spellcheck on the Jargon File (jargon-text, 1.7 MB) against
#     american-english.
#
#   bash bench/arm64_instructions.sh      # builds into build-arm64-bench/
#
# The counts come from a plugin of our own (bench/qemu_insn_count.cc, built
# here with the host's c++), which adds up each translated block's
# instructions every time the block runs: exact to the instruction, short of
# a block left part-way by a fault or a signal. They are instruction counts
# under emulation, not time on an ARM CPU: an instruction of a vector set
# does more than a scalar one, and a real core runs each kind at its own
# speed, so the ratios say how much less work the guest asks for, not how
# much faster it runs.
#
# The sets are portable and each folder of kernels/arm64/ (a family's sets,
# one folder each); without any, portable alone is counted. Every set must
# give the same output as portable, or the script stops. Missing packages
# are installed with apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
typos=${TYPOS:-300}

need=()
[ -r /usr/share/dict/american-english ] || need+=(wamerican)
[ -r /usr/share/doc/jargon-text/jargon.txt.gz ] || need+=(jargon-text)
command -v aarch64-linux-gnu-g++ >/dev/null || need+=(g++-aarch64-linux-gnu)
command -v qemu-aarch64 >/dev/null || need+=(qemu-user)
command -v c++ >/dev/null || need+=(g++)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

# The toolchain is read when the build directory is made, and only then.
toolchain=()
[ -f build-arm64-bench/CMakeCache.txt ] || toolchain=(--toolchain cmake/aarch64-linux-gnu.cmake)
cmake -S . -B build-arm64-bench "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build-arm64-bench -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" >/dev/null

sets=(portable)
if [ -d kernels/arm64 ]; then
  for dir in kernels/arm64/*/; do
    [ -d "$dir" ] && sets+=("$(basename "$dir")")
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++17 -O2 -Wall -Wextra -Wpedantic -shared -fPIC -o "$work/libinsn_count.so" bench/qemu_insn_count.cc
mkdir "$work/count" "$work/suggest" "$work/jargon"
for dir in count suggest jargon; do
  cp /usr/share/dict/american-english "$work/$dir/Dictionary.txt"
done
cp example/letter.txt "$work/count/document.txt"
zcat /usr/share/doc/jargon-text/jargon.txt.gz >"$work/jargon/document.txt"
cut -f1 bench/suggest/pairs-test.tsv | head -n "$typos" >"$work/suggest/document.txt"

# Runs the program of $2 in directory $1 with instruction set $3 forced,
# under the plugin; prints the count, and leaves the output in out.$3.
count_run() {
  local dir=$1 run=$2 set=$3 status=0
  local program=(spellcheck document.txt)
  [ "$run" = suggest ] && program=(spellcheck-list -S -d Dictionary.txt document.txt)
  program[0]=$root/build-arm64-bench/${program[0]}
  (cd "$work/$dir" &&
    SPELLCHECK_SCAN=$set qemu-aarch64 -L /usr/aarch64-linux-gnu \
      -plugin "$work/libinsn_count.so" -d plugin -D "count.$set" \
      "${program[@]}" </dev/null >"out.$set") || status=$?
  # spellcheck-list says 1 when it lists a word.
  if [ "$status" -gt 1 ]; then
    echo "$run with $set failed with status $status" >&2
    exit 1
  fi
  sed -n 's/^instructions: //p' "$work/$dir/count.$set"
}

echo "qemu: $(qemu-aarch64 --version | head -1)"
echo "sets: ${sets[*]}"
echo "Guest instructions executed under qemu-aarch64 (not time on an ARM CPU)."
header="| run | portable"
for set in "${sets[@]:1}"; do header+=" | $set | $set/portable"; done
echo "$header |"
for run in count suggest jargon; do
  row="| $run"
  base=""
  for set in "${sets[@]}"; do
    n=$(count_run "$run" "$run" "$set")
    if [ -z "$base" ]; then
      base=$n
      row+=" | $n"
    else
      cmp -s "$work/$run/out.portable" "$work/$run/out.$set" ||
        { echo "$run: $set's output differs from portable's" >&2; exit 1; }
      row+=" | $n | $(awk -v a="$n" -v b="$base" 'BEGIN { printf "%.3f", a / b }')"
    fi
  done
  echo "$row |"
done
