#!/usr/bin/env bash
# Builds quorlan and runs it on the example listing in demo/, where the
# result files are left to look at, then draws them with quorlan-diagrams.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORLAN_TESTS=OFF
cmake --build build -j "$(nproc)" --target quorlan quorlan-diagrams
mkdir -p demo
cd demo
echo ../examples/beam_line.lis | ../build/quorlan
echo
../build/quorlan-diagrams
echo
echo "Result files in $(pwd):"
ls
echo
echo "Diagrams: $(pwd)/diagrams.html"
