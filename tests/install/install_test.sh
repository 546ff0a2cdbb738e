#!/usr/bin/env bash
# Installs the build into scratch folders and checks what lands there: exactly
# the programs, manual pages and documentation; installed programs that give
# the build's own results on the installed example; manual pages that render
# without a warning; and a Debian package of the same files, with dependencies
# computed from the binaries, on which lintian reports no error.
#   install_test.sh BUILD_DIR VERSION CMAKE CPACK QUORLAN QUORLAN_DIAGRAMS EXAMPLE
set -euo pipefail
build=$1 version=$2 cmake=$3 cpack=$4 built_quorlan=$5 built_diagrams=$6 example=$7

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorlan-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export LC_ALL=C.UTF-8

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Fails, showing the difference, unless the two texts are the same.
expect_same() {
  local what=$1 expected=$2 actual=$3
  if [ "$expected" != "$actual" ]; then
    diff -u <(echo "$expected") <(echo "$actual") >&2 || true
    fail "$what"
  fi
}

# Every file below a folder, one relative path a line, sorted.
files_under() {
  (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

# What the install puts under the prefix, and nothing else: no test, fuzzer
# or benchmark.
installed_files="bin/quorlan
bin/quorlan-diagrams
share/doc/quorlan/LICENSE
share/doc/quorlan/README.md
share/doc/quorlan/changelog
share/doc/quorlan/copyright
share/doc/quorlan/examples/beam_line.lis
share/doc/quorlan/examples/plane_frame.lis
share/man/man1/quorlan-diagrams.1
share/man/man1/quorlan.1"

# The results of a run on the example: elements 101 to 104, the eight fixed
# files and the page.
result_files="101.bfa
101.bfb
102.bfa
102.bfb
103.bfa
103.bfb
104.bfa
104.bfb
BM1.out
BM2.out
absolute_values.out
beam_summary.out
diagrams.html
grids.out
key.out
shear1.out
shear2.out"

check_install() {
  "$cmake" --install "$build" --prefix "$scratch/prefix" >/dev/null
  DESTDIR="$scratch/root" "$cmake" --install "$build" --prefix /usr >/dev/null
  expect_same "files installed with --prefix" "$installed_files" "$(files_under "$scratch/prefix")"
  expect_same "files installed with DESTDIR" "$(sed 's|^|usr/|' <<<"$installed_files")" \
    "$(files_under "$scratch/root")"
  cmp "$example" "$scratch/root/usr/share/doc/quorlan/examples/beam_line.lis"
}

# Runs quorlan with the listing's name on standard input, then quorlan-diagrams,
# in a new folder named results below FOLDER (the page names it); the
# transcript goes beside it, the listing's name in it replaced by LISTING.
run_example() {
  local folder=$1/results quorlan=$2 diagrams=$3 listing=$4 transcript
  mkdir -p "$folder"
  transcript=$(cd "$folder" && echo "$listing" | "$quorlan") || fail "$quorlan: exit status $?"
  echo "${transcript//"$listing"/LISTING}" >"$folder.transcript"
  (cd "$folder" && "$diagrams") || fail "$diagrams: exit status $?"
}

check_installed_programs() {
  local usr=$scratch/root/usr
  run_example "$scratch/built" "$built_quorlan" "$built_diagrams" "$example"
  run_example "$scratch/installed" "$usr/bin/quorlan" "$usr/bin/quorlan-diagrams" \
    "$usr/share/doc/quorlan/examples/beam_line.lis"
  local built=$scratch/built/results installed=$scratch/installed/results
  expect_same "result files of the example" "$result_files" "$(files_under "$built")"
  [ -s "$built/beam_summary.out" ] || fail "the example gave an empty summary"
  diff -r "$built" "$installed" || fail "installed programs give other results"
  diff "$built.transcript" "$installed.transcript" ||
    fail "installed quorlan prints another transcript"
  # Read whole before grep -q: an early exit of grep would fail the pipe.
  grep -qF "$version" <<<"$("$usr/bin/quorlan-diagrams" --version)" ||
    fail "installed quorlan-diagrams --version does not say $version"
}

check_manual_pages() {
  local page file warnings heading
  for page in quorlan quorlan-diagrams; do
    file=$scratch/root/usr/share/man/man1/$page.1
    warnings=$(MANWIDTH=80 man --warnings --pager=cat -l "$file" 2>&1 >"$scratch/$page.txt")
    [ -z "$warnings" ] || fail "man warns on $page.1: $warnings"
    warnings=$(groff -ww -b -z -man -Tutf8 "$file" 2>&1)
    [ -z "$warnings" ] || fail "groff warns on $page.1: $warnings"
    for heading in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" DIAGNOSTICS EXAMPLES \
      "SEE ALSO"; do
      grep -qx "$heading" "$scratch/$page.txt" || fail "$page.1 has no $heading section"
    done
    grep -qF "quorlan $version" "$scratch/$page.txt" || fail "$page.1 does not say $version"
    lexgrog "$file" >/dev/null || fail "$page.1: its NAME line cannot be read by whatis"
  done
}

# The package is made from the build folder's install rules into a folder of
# its own, so nothing of it lands in the build.
check_package() {
  local package=$scratch/package deb contents depends library changelog lintian_report
  mkdir "$package"
  (cd "$package" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$package" \
    >cpack.log 2>&1) || { cat "$package/cpack.log" >&2; fail "cpack -G DEB"; }
  deb=$package/quorlan_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || fail "no package $deb"

  contents=$(dpkg-deb --contents "$deb")
  expect_same "files in the package" \
    "$(sed -e 's|^|usr/|' -e 's|/man1/.*|&.gz|' -e 's|/changelog$|&.gz|' <<<"$installed_files")" \
    "$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$contents" | LC_ALL=C sort)"
  awk '$2 != "root/root" { exit 1 }' <<<"$contents" || fail "package files not owned by root"

  expect_same "package name" quorlan "$(dpkg-deb --field "$deb" Package)"
  expect_same "package version" "$version" "$(dpkg-deb --field "$deb" Version)"
  depends=$(dpkg-deb --field "$deb" Depends)
  for library in libc6 libstdc++6; do
    [[ ", $depends" == *", $library (>= "* ]] || fail "Depends holds no $library: $depends"
  done
  grep -qF "Depends: $depends" <<<"$(dpkg-deb --info "$deb")" ||
    fail "dpkg-deb --info shows no Depends"

  dpkg-deb -x "$deb" "$scratch/unpacked"
  changelog=$scratch/changelog
  gunzip -c "$scratch/unpacked/usr/share/doc/quorlan/changelog.gz" >"$changelog"
  expect_same "version of the changelog's latest entry" "$version" \
    "$(dpkg-parsechangelog -l "$changelog" -S Version)"

  lintian_report=$(lintian --fail-on error --display-info "$deb" 2>&1) ||
    { echo "$lintian_report" >&2; fail "lintian"; }
  echo "$lintian_report"
  if grep -q '^E:' <<<"$lintian_report"; then fail "lintian reports errors"; fi
}

check_install
check_installed_programs
check_manual_pages
check_package
echo "install test passed"
