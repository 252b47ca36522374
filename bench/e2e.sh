#!/usr/bin/env bash
# End-to-end benchmark: spellcheck against a straightforward peer (bench/peer.cc),
# and spellcheck-list (-n, into a file) beside spellcheck, on two real English
# documents, each with a real word list:
#   - the Jargon File as Debian's jargon-text package ships it (1.7 MB),
#     checked against american-english (wamerican);
#   - the fortune cookies of Debian's fortunes and fortunes-min packages,
#     every file concatenated in name order (2.6 MB of quotations, verse,
#     jokes and dialogue), checked against british-english (wbritish).
#
#   bash bench/e2e.sh            # builds into build-bench/, prints the figures
#
# Missing packages are installed with apt-get: the documents and word lists,
# GNU time, and Google Benchmark, which the benchmarks' build needs. Each
# round also times the AVX2 path, which an AVX-512 CPU does not take by
# default, and, where hunspell and its en_US dictionary are installed,
# `hunspell -l` on the same document, for the speed alone (it checks by
# other rules).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

need=()
[ -r /usr/share/dict/american-english ] || need+=(wamerican)
[ -r /usr/share/dict/british-english ] || need+=(wbritish)
[ -r /usr/share/doc/jargon-text/jargon.txt.gz ] || need+=(jargon-text)
[ -r /usr/share/games/fortunes/fortunes ] || need+=(fortunes-min)
[ -r /usr/share/games/fortunes/literature ] || need+=(fortunes)
[ -x /usr/bin/time ] || need+=(time)
[ "$(dpkg-query -W -f='${db:Status-Status}' libbenchmark-dev 2>/dev/null)" = installed ] ||
  need+=(libbenchmark-dev)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DSPELLCHECK_BUILD_BENCHMARKS=ON >/dev/null
# As many jobs as the presets run (CMake's own CMAKE_BUILD_PARALLEL_LEVEL
# overrides it), not one per CPU of what may be a shared host.
cmake --build build-bench -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/jargon" "$work/fortunes"
zcat /usr/share/doc/jargon-text/jargon.txt.gz >"$work/jargon/document.txt"
cp /usr/share/dict/american-english "$work/jargon/Dictionary.txt"
( cd /usr/share/games/fortunes && find . -maxdepth 1 -type f ! -name '*.dat' -printf '%f\n' |
    LC_ALL=C sort | xargs cat ) >"$work/fortunes/document.txt"
cp /usr/share/dict/british-english "$work/fortunes/Dictionary.txt"

# Runs a command on the document of the current directory; prints
# "count seconds peak_kilobytes".
measure() {
  local out
  out=$( { /usr/bin/time -f "%e %M" "$@" document.txt </dev/null >stdout.txt; } 2>&1 | tail -1)
  local count
  count=$(sed -n 's/^\([0-9]*\) Issues Found!$/\1/p' stdout.txt)
  echo "$count $out"
}

# Runs spellcheck-list -n on the document of the current directory; prints
# "lines seconds peak_kilobytes".
measure_list() {
  local out status=0
  out=$( { /usr/bin/time -f "%e %M" "$root/build-bench/spellcheck-list" -n document.txt \
             >list.txt; } 2>&1 | tail -1) || status=$?
  [ "$status" -le 1 ] || { echo "spellcheck-list failed with status $status" >&2; exit 1; }
  echo "$(wc -l <list.txt) $out"
}

# Benchmarks the document and word list in directory $1, titled $2.
# Three rounds, each timing the program, the peer and memchr() one right after
# the other, so that each round's ratios compare runs that met the same load
# on a shared host; the figures are reported per round and as the median.
bench_pair() {
  cd "$work/$1"
  echo "== $2"
  declare -A paths_count
  local path c s p
  for path in avx2 sse2 portable; do
    read -r c s p < <(measure env SPELLCHECK_SCAN=$path "$root/build-bench/spellcheck")
    echo "spellcheck ($path): $c issues, $s s, peak $p KB"
    paths_count[$path]=$c
  done
  local volume rounds="" round
  volume=$("$root/build-bench/scan_volume" document.txt Dictionary.txt)
  for round in 1 2 3; do
    read -r count seconds peak < <(measure "$root/build-bench/spellcheck")
    read -r avx2_count avx2_seconds avx2_peak < <(measure env SPELLCHECK_SCAN=avx2 "$root/build-bench/spellcheck")
    hunspell_seconds=-
    if [ -n "$hunspell" ]; then
      hunspell_seconds=$( { /usr/bin/time -f "%e" "$hunspell" -l -d en_US document.txt >/dev/null; } 2>&1 | tail -1)
    fi
    read -r list_lines list_seconds list_peak < <(measure_list)
    read -r peer_count peer_seconds peer_peak < <(measure "$root/build-bench/spellcheck_peer")
    read -r memchr_rate memchr_best < <("$root/build-bench/scan_volume" --memchr 4 Dictionary.txt)
    echo "round $round: spellcheck $count issues, $seconds s, peak $peak KB; peer $peer_count issues, $peer_seconds s, peak $peer_peak KB; spellcheck-list $list_lines lines, $list_seconds s, peak $list_peak KB; SPELLCHECK_SCAN=avx2 $avx2_seconds s; hunspell -l $hunspell_seconds s"
    [ "$avx2_count" = "$count" ] || { echo "MISMATCH: avx2 path counts $avx2_count, not $count"; exit 1; }
    if [ "$list_lines" != "$count" ]; then
      echo "MISMATCH: spellcheck-list writes $list_lines lines, spellcheck counts $count"
      exit 1
    fi
    for path in sse2 portable; do
      [ "${paths_count[$path]}" = "$count" ] || { echo "MISMATCH: $path path counts ${paths_count[$path]}, not $count"; exit 1; }
    done
    if [ "$peer_count" != "$count" ]; then
      echo "MISMATCH: the peer counts $peer_count, spellcheck $count"
      exit 1
    fi
    rounds+="$seconds $peer_seconds $memchr_rate $memchr_best $peak $list_seconds $avx2_seconds $hunspell_seconds"$'\n'
  done

  printf '%s' "$rounds" | awk -v v="$volume" -v d="$(stat -c %s Dictionary.txt)" \
      -v doc="$(stat -c %s document.txt)" '
  function median(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n + 1) / 2)]
  }
  {
    n++
    speedup[n] = $2 / $1; rate[n] = v / $1; sustained[n] = v / $1 / $3; best[n] = v / $1 / $4
    list[n] = $6 / $1
    avx2[n] = $7 / $1
    if ($8 != "-") hunspell[++h] = $8 / $1
    printf "round %d: speed-up %.1f; scan %.1f GB/s; memchr %.1f GB/s sustained over 4 s (best round %.1f GB/s); fraction %.2f of sustained (%.2f of best round)\n", n, speedup[n], rate[n] / 1e9, $3 / 1e9, $4 / 1e9, sustained[n], best[n]
    if ($5 > peak) peak = $5
  }
  END {
    printf "document:            %d bytes; word list %d bytes\n", doc, d
    printf "scanned:             %.1f GB of word list\n", v / 1e9
    printf "speed-up:            %.1f times the peer (median of %d rounds)\n", median(speedup, n), n
    printf "scan rate:           %.1f GB/s end to end (median)\n", median(rate, n) / 1e9
    printf "fraction of memchr:  %.2f of its sustained rate (median; %.2f of its best round)\n", median(sustained, n), median(best, n)
    printf "peak memory:         %d KB = word list + %.2f MiB\n", peak, (peak * 1024 - d) / 1048576
    printf "spellcheck-list -n:  %.3f times spellcheck'"'"'s time (median of the rounds'"'"' ratios)\n", median(list, n)
    printf "SPELLCHECK_SCAN=avx2: %.2f times the default'"'"'s time (median of the rounds'"'"' ratios)\n", median(avx2, n)
    if (h > 0) printf "hunspell -l:         %.2f times spellcheck'"'"'s time (median of the rounds'"'"' ratios)\n", median(hunspell, h)
  }'
}

cpu_field() { awk -F': ' -v f="$1" '$1 ~ "^" f "[ \t]*$" { print $2; exit }' /proc/cpuinfo; }
echo "CPU: $(cpu_field 'model name'), family $(cpu_field 'cpu family') model $(cpu_field model);" \
  "AVX-512 BW and VL: $(grep -qw avx512bw /proc/cpuinfo && grep -qw avx512vl /proc/cpuinfo && echo yes || echo no)"

hunspell=""
if command -v hunspell >/dev/null && [ -r /usr/share/hunspell/en_US.dic ]; then
  hunspell=$(command -v hunspell)
fi

bench_pair jargon "the Jargon File, american-english"
bench_pair fortunes "the fortunes, british-english"
