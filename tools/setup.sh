#!/usr/bin/env bash
# Installs what building, running and testing Trelwick 2 needs on a Debian machine.
# Only missing packages are installed; safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ googletest libgtest-dev ccache                   # native tree and tests
  clang libclang-rt-14-dev                                               # fuzz targets (libFuzzer)
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64                         # Windows tree
  wine wine64 xvfb xauth                                      # running the Windows program
  python3 python3-pil fonts-dejavu-core                                  # the artwork tool
  imagemagick tshark ghostscript                                         # screenshots, packet and page checks
  nsis                                                                   # the Windows installer
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  # tshark asks whether non-root users may capture; the default answer (no) is right.
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
