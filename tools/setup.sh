#!/usr/bin/env bash
# Installs what building, running and testing Trelwick 2 needs on a Debian machine.
# Only missing packages are installed; safe to run again.
#   tools/setup.sh            everything
#   tools/setup.sh build      what the three build trees need (compilers, CMake, GoogleTest)
#   tools/setup.sh runtime    what running and testing the program needs (Wine, Xvfb, ...)
# The test command installs the build packages first and the run-time ones while the trees
# compile.
set -euo pipefail

build_packages=(
  cmake ninja-build g++ googletest libgtest-dev ccache                   # native tree and tests
  clang libclang-rt-14-dev                                               # fuzz targets (libFuzzer)
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64                         # Windows tree
  nsis                                                                   # the Windows installer
  wixl osslsigncode                                                      # the .msi package; code signing
  python3 python3-pil fonts-dejavu-core                                  # the artwork tool
)
runtime_packages=(
  wine wine64 xvfb xauth                                                 # running the Windows program
  fonts-wine                                                             # Windows' own fonts under Wine
  imagemagick tshark ghostscript                                         # screenshots, packet and page checks
  prometheus msitools openssl                                            # promtool; the package and signing checks
)

case ${1:-all} in
  build) packages=("${build_packages[@]}") ;;
  runtime) packages=("${runtime_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${runtime_packages[@]}") ;;
  *) echo "usage: tools/setup.sh [build|runtime|all]" >&2; exit 2 ;;
esac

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
