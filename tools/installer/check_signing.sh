#!/usr/bin/env bash
# Code signing with a throwaway certificate, as a build given a certificate does it: a
# copy of the program folder has its programs and libraries signed (cmake/Sign.cmake),
# the setup program (with its uninstaller) and the .msi are made from it and signed, and
# every signature is verified with osslsigncode against the certificate; the programs
# inside the .msi are the signed ones; a changed byte fails the verification.
# Usage: check_signing.sh <program folder> <work folder> <version> <icon>
set -uo pipefail
program=$1 work=$2 version=$3 icon=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
fail() { echo "FAIL signing: $*"; exit 1; }
ok() { echo "ok   $*"; }
for tool in osslsigncode openssl msiextract; do
  command -v $tool >/dev/null || fail "$tool is missing (tools/setup.sh)"
done

rm -rf "$work"
mkdir -p "$work"
# A self-signed code-signing certificate that lives for this run only.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Trelwick test signing" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1 || fail "no throwaway certificate"
sign_defines=(-DCERT="$work/cert.pem" -DKEY="$work/key.pem")

folder="$work/program"
cp -r "$program" "$folder"
for file in Trelwick2.exe Trelwick2c.exe QLAPI.DLL QSSET32.DLL; do
  cmake -DFILE="$folder/$file" "${sign_defines[@]}" -P "$root/cmake/Sign.cmake" || fail "signing $file"
done
cmake -DPROGRAM_DIR="$folder" -DOUT_FILE="$work/setup.exe" -DVERSION="$version" -DQLAPI_INI="$here/QLAPI.ini" \
  -DICON="$icon" -DWORK_DIR="$work/setup" "${sign_defines[@]}" -P "$here/MakeSetup.cmake" >"$work/setup.log" 2>&1 \
  || fail "the signed setup program: $(tail -5 "$work/setup.log")"
cmake -DPROGRAM_DIR="$folder" -DOUT_FILE="$work/Trelwick2.msi" -DVERSION="$version" -DICON="$icon" \
  -DWORK_DIR="$work/msi" "${sign_defines[@]}" -P "$here/MakeMsi.cmake" >"$work/msi.log" 2>&1 \
  || fail "the signed package: $(tail -5 "$work/msi.log")"

verify() {  # file
  osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q "Signature verification: ok" "$work/verify.log"
}
for file in "$folder/Trelwick2.exe" "$folder/Trelwick2c.exe" "$folder/QLAPI.DLL" "$folder/QSSET32.DLL" \
            "$work/setup.exe" "$work/Trelwick2.msi"; do
  verify "$file" || fail "$(basename "$file"): $(cat "$work/verify.log")"
  grep -q "Trelwick test signing" "$work/verify.log" || fail "$(basename "$file") is signed by someone else"
done
ok "programs, libraries, setup program and .msi signed, every signature verified"

mkdir -p "$work/extracted"
(cd "$work/extracted" && msiextract ../Trelwick2.msi >/dev/null) || fail "msiextract"
for file in Trelwick2.exe Trelwick2c.exe; do
  inside=$(find "$work/extracted" -name "$file" | head -1)
  [ -n "$inside" ] || fail "$file is not in the package"
  verify "$inside" || fail "$file inside the package is not signed"
done
ok "the programs inside the .msi are the signed ones"

# A signature that does not match the bytes must fail.
cp "$folder/Trelwick2c.exe" "$work/changed.exe"
printf 'X' | dd of="$work/changed.exe" bs=1 seek=1024 conv=notrunc 2>/dev/null
! verify "$work/changed.exe" || fail "a changed program still verifies"
ok "a changed byte fails the verification"
echo "PASS signing"
