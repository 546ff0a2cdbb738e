#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
# groff-base, man-db, dpkg-dev and lintian: the install test renders the manual
# pages, computes the package's dependencies and checks the package.
packages=(cmake g++ make libgtest-dev clang-14 libclang-rt-14-dev groff-base man-db dpkg-dev lintian)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (install them, or run this as root)" >&2
  exit 1
fi
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
