#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# libsqlite3-dev: the results database of quorlan --database.
# Chromium, for the browser test of quorlan-diagrams, may fail to install on
# some machines: that test is then skipped, and this script still succeeds.
set -euo pipefail
# groff-base, man-db, dpkg-dev and lintian: the install test renders the manual
# pages, computes the package's dependencies and checks the package;
# clang-format: the test command checks the sources' layout.
packages=(cmake g++ make libgtest-dev clang-14 libclang-rt-14-dev clang-format zlib1g-dev
  libsqlite3-dev groff-base man-db dpkg-dev lintian)
optional=(chromium)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
missing_optional=()
for package in "${optional[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing_optional+=("$package")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -ne 0 ]; then
    echo "missing packages: ${missing[*]} (install them, or run this as root)" >&2
    exit 1
  fi
  echo "missing packages: ${missing_optional[*]} (the browser test will be skipped)" >&2
  exit 0
fi
apt-get update
if [ ${#missing[@]} -ne 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
if [ ${#missing_optional[@]} -ne 0 ]; then
  # Only what the headless browser needs, not the desktop it would recommend.
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "${missing_optional[@]}" ||
    echo "could not install ${missing_optional[*]}: the browser test will be skipped" >&2
fi
