#!/usr/bin/env bash
# Fuzzes with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer for
# SECONDS in all (default 600), shared evenly by the targets, on JOBS
# processes (default 1):
#   run      quorlan's whole run, from the listing's bytes to every result file;
#   results  quorlan-diagrams' reading of beam_summary.out and absolute_values.out,
#            and of a results database.
# TARGET fuzzes that one alone. Findings are written to build-fuzz/findings/.
#   scripts/fuzz.sh 3600 8
#   scripts/fuzz.sh 600 4 results
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-1}
targets=("${3:-run}")
[ $# -ge 3 ] || targets=(run results)

# Each target's program and its seed inputs.
declare -A program=([run]=quorlan_fuzz [results]=quorlan_results_fuzz)
declare -A seeds=([run]=tests/fuzz/corpus [results]=tests/fuzz/results_corpus)
# The seed database of the results target is 24 KiB.
declare -A max_len=([run]=8192 [results]=32768)
for target in "${targets[@]}"; do
  [ -n "${program[$target]:-}" ] || { echo "fuzz.sh: no target '$target' (run, results)" >&2; exit 2; }
done

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORLAN_TESTS=OFF -DQUORLAN_FUZZ=ON >/dev/null
for target in "${targets[@]}"; do
  cmake --build build-fuzz -j "$(nproc)" --target "${program[$target]}"
done

mkdir -p build-fuzz/findings
each=$((seconds / ${#targets[@]}))
for target in "${targets[@]}"; do
  echo "fuzz.sh: ${program[$target]} for $each s"
  mkdir -p "build-fuzz/corpus/$target"
  # libFuzzer runs in build-fuzz (its -jobs logs go there); every path given is absolute.
  options=(-max_len="${max_len[$target]}" -timeout=10 -rss_limit_mb=2048 -max_total_time="$each"
    -artifact_prefix="$PWD/build-fuzz/findings/$target-" -print_final_stats=1)
  if [ "$jobs" -gt 1 ]; then options+=(-jobs="$jobs" -workers="$jobs"); fi
  (cd build-fuzz && "./${program[$target]}" "${options[@]}" "$PWD/corpus/$target" \
    "$PWD/../${seeds[$target]}")
done
