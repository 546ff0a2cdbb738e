#!/usr/bin/env bash
# Fuzzes the whole run (listing bytes to every result file) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer for SECONDS (default 600),
# on JOBS processes (default 1). Findings are written to build-fuzz/findings/.
#   scripts/fuzz.sh 3600 8
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-1}

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORLAN_TESTS=OFF -DQUORLAN_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target quorlan_fuzz

mkdir -p build-fuzz/corpus build-fuzz/findings
# The target changes into a scratch folder, so every path given is absolute.
options=(-max_len=8192 -timeout=10 -rss_limit_mb=2048 -max_total_time="$seconds"
  -artifact_prefix="$PWD/build-fuzz/findings/" -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then options+=(-jobs="$jobs" -workers="$jobs"); fi
cd build-fuzz
./quorlan_fuzz "${options[@]}" "$PWD/corpus" "$PWD/../tests/fuzz/corpus"
