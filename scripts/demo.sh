#!/usr/bin/env bash
# Builds quorlan and runs it on the example listings in demo/ (the beam
# line) and demo/plane_frame/, where the result files are left to look at,
# then draws each with quorlan-diagrams.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORLAN_TESTS=OFF
cmake --build build -j "$(nproc)" --target quorlan quorlan-diagrams
mkdir -p demo/plane_frame
cd demo
echo ../examples/beam_line.lis | ../build/quorlan
echo
../build/quorlan-diagrams
echo
(cd plane_frame && ../../build/quorlan -q ../../examples/plane_frame.lis && ../../build/quorlan-diagrams)
echo "Result files in $(pwd):"
ls
echo
echo "Diagrams: $(pwd)/diagrams.html"
echo "Plane frame: $(pwd)/plane_frame/diagrams.html"
