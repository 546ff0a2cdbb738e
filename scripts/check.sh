#!/usr/bin/env bash
# Checks that the C++ sources are formatted, builds and runs every test (once
# optimised, once under AddressSanitizer and UndefinedBehaviorSanitizer, both
# with warnings as errors), then fuzzes the whole run and the reading of its
# result files for a minute. Ends with one line that counts what passed; the
# fuzzers' output goes to build-fuzz/fuzz.log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=${QUORLAN_JOBS:-$(nproc)}  # QUORLAN_JOBS=6: fewer on a shared machine
passed=0 failed=0 skipped=0

# Runs the tests of build folder $1 and adds up their results.
run_tests() {
  local log=$1/ctest.log status=0
  ctest --test-dir "$1" --output-on-failure -j "$jobs" 2>&1 | tee "$log" || status=$?
  local total failures skips
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2/p' "$log")
  failures=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1/p' "$log")
  skips=$(grep -c '(Skipped)' "$log" || true)
  if [ -z "$total" ]; then
    echo "check: ctest in $1 gave no result" >&2
    total=1 failures=1
  fi
  passed=$((passed + total - failures - skips))
  failed=$((failed + failures))
  skipped=$((skipped + skips))
  report_skips "$1"
  return "$status"
}

# Names each test of build folder $1 that skipped, with its reason: a skip
# is not a pass.
report_skips() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk -v build="$1" '
    / Skipped$/ { getline reason; next }
    /^\[  SKIPPED \] [^ ]+ \(/ { print "skipped in " build ": " $4 " (" reason ")"; reason = "" }
  ' "$log"
}

status=0
# Every C++ file as .clang-format lays it out, counted as one check.
unformatted=()
while IFS= read -r -d '' file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#unformatted[@]} -eq 0 ]; then
  echo "format: every C++ file is formatted"
  passed=$((passed + 1))
else
  echo "format: not as .clang-format lays them out (clang-format -i them): ${unformatted[*]}"
  failed=$((failed + 1))
  status=1
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUORLAN_TESTS=ON -DQUORLAN_WERROR=ON
cmake --build build -j "$jobs"
run_tests build || status=1

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLAN_TESTS=ON -DQUORLAN_SANITIZE=ON \
  -DQUORLAN_WERROR=ON
cmake --build build-sanitize -j "$jobs"
run_tests build-sanitize || status=1

# A short fuzzing run of both targets (scripts/fuzz.sh runs longer ones).
mkdir -p build-fuzz
if scripts/fuzz.sh 60 >build-fuzz/fuzz.log 2>&1; then
  echo "fuzzing: no finding in 60 s (build-fuzz/fuzz.log)"
  passed=$((passed + 1))
else
  tail -n 40 build-fuzz/fuzz.log
  echo "fuzzing: a finding, see build-fuzz/fuzz.log and build-fuzz/findings/"
  failed=$((failed + 1))
  status=1
fi

line="check: $passed passed, $failed failed"
[ "$skipped" -eq 0 ] || line+=", $skipped skipped"
echo "$line"
exit "$status"
