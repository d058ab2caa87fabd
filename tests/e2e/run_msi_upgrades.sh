#!/usr/bin/env bash
# The Windows Installer package's upgrades under Wine, as endpoint management rolls them
# out (msiexec /i ... /qn /norestart /l*v). Besides the build's package (version V) the
# test makes, with tools/installer/MakeMsi.cmake, a rebuild of V from the same program
# folder and a package of the next version whose Trelwick2c.exe differs.
#  1. V installs.
#  2. The rebuild of V replaces it: its log finds the installed product, one entry of V is
#     left, under the rebuild's product code.
#  3. The next version, while Trelwick2c.exe runs: it replaces V (one entry, the new
#     version, the new files) and ends with 3010, the running Trelwick2c.exe left to be
#     replaced when Windows restarts; after the restart the new one is in place.
#  4. V again, now older than the installed package: refused with 1603, the newer product
#     named in its log, nothing changed.
#  5. msiexec /x while Trelwick2c.exe runs: Windows removes the file at the next restart
#     and ends with 3010; Wine's msiexec leaves it without a word and ends with 0 (said in
#     the output). Everything else is gone; after the restart (and, under Wine, the file
#     removed by hand) nothing is left.
# Usage: run_msi_upgrades.sh <package.msi> <program folder> <version> <icon> <installer_hold.exe> <work folder>
set -uo pipefail
msi=$1 program=$2 version=$3 icon=$4 installer_hold=$5 work=$6
here=$(cd "$(dirname "$0")" && pwd)
case_name="msi upgrades" root="$work/msi-upgrades"
source "$here/installer_common.sh"

# The packages: a rebuild of this version, and the next version with another Trelwick2c.exe.
IFS=. read -r major minor patch <<<"$version"
next="$major.$minor.$((patch + 1))"
make_msi() {  # program folder, version, package
  cmake -DPROGRAM_DIR="$1" -DOUT_FILE="$3" -DVERSION="$2" -DICON="$icon" -DWORK_DIR="$3.work" \
    -P "$TRELWICK_ROOT/tools/installer/MakeMsi.cmake" >"$3.build.log" 2>&1 || fail "building $3: $(tail -5 "$3.build.log")"
}
rebuilt="$root/Trelwick2-$version-rebuilt.msi"
newer="$root/Trelwick2-$next.msi"
cp -r "$program" "$root/program-$next"
printf 'build of %s' "$next" >>"$root/program-$next/Trelwick2c.exe"
make_msi "$program" "$version" "$rebuilt"
make_msi "$root/program-$next" "$next" "$newer"
product_of() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductCode" { print $2 }'; }
[ "$(product_of "$rebuilt")" != "$(product_of "$msi")" ] || fail "the rebuild has the product code of the build's package"
ok "made a rebuild of $version and a package of $next"


# install PACKAGE EXPECTED-CODE NAME: msiexec /i, its log in $root/NAME.log.
install() {
  log="$root/$3.log"
  run 300 msiexec /i "$(winpath "$1")" /qn /norestart /l*v "$(winpath "$log")"
  [ "$code" = "$2" ] || fail "msiexec /i $(basename "$1") ended with $code, not $2"
}
# The one entry of the package: its product code and version.
one_entry() {  # version product-code
  local keys
  keys=$(package_keys)
  [ "$keys" = "$uninstall_root\\$2" ] || fail "Add/Remove Programs holds '$keys', not the one entry $2"
  [ "$(reg_value "$keys" DisplayVersion)" = "$1" ] || fail "the entry shows version $(reg_value "$keys" DisplayVersion), not $1"
}
# The log found the installed product PRODUCT by PROPERTY.
found() {  # property product-code
  tr -d '\r' <"$log" | grep -qFx "Property(S): $1 = $2" || fail "the log does not show $1 = $2: $(grep -a "$1" "$log")"
}
same_files() {  # program folder
  local file
  for file in Trelwick2.exe Trelwick2c.exe Sample.bmp; do
    cmp -s "$1/$file" "$program_files/$file" || fail "the installed $file is not the package's"
  done
  diff -r "$1/Settings" "$program_files/Settings" >/dev/null && diff -r "$1/Manual" "$program_files/Manual" >/dev/null \
    || fail "Settings or Manual differ from the package's"
}

# 1. This version.
install "$msi" 0 install
one_entry "$version" "$(product_of "$msi")"
ok "$version installed"

# 2. Its rebuild replaces it.
install "$rebuilt" 0 rebuild
found WIX_UPGRADE_DETECTED "$(product_of "$msi")"
one_entry "$version" "$(product_of "$rebuilt")"
same_files "$program"
ok "the rebuild of $version replaced the installed $version: one entry, the rebuild's product code"

# 3. The next version while Trelwick2c.exe runs.
hold "$program_files/Trelwick2c.exe"
install "$newer" 3010 upgrade
found WIX_UPGRADE_DETECTED "$(product_of "$rebuilt")"
one_entry "$next" "$(product_of "$newer")"
cmp -s "$program/Trelwick2c.exe" "$program_files/Trelwick2c.exe" || fail "the running Trelwick2c.exe was not left in place"
pending_replacement "$win_program_files\\Trelwick2c.exe" || fail "the new Trelwick2c.exe is not left to the restart: $(pending_pairs)"
release_all
restart_windows
same_files "$root/program-$next"
ok "$next replaced $version while Trelwick2c.exe ran: 3010, its Trelwick2c.exe in place after the restart"

# 4. The older package is refused.
before=$(listing "$program_files")
install "$msi" 1603 downgrade
found WIX_DOWNGRADE_DETECTED "$(product_of "$newer")"
grep -aqE 'LaunchConditions\. Return value [03]\.' "$log" || fail "the log does not show the launch conditions refusing"
one_entry "$next" "$(product_of "$newer")"
[ "$(listing "$program_files")" = "$before" ] && same_files "$root/program-$next" || fail "the downgrade changed the files"
ok "$version refused over $next: 1603, the newer product named in the log, nothing changed"

# 5. Removal while Trelwick2c.exe runs.
hold "$program_files/Trelwick2c.exe"
run 300 msiexec /x "$(winpath "$newer")" /qn /norestart /l*v "$(winpath "$root/remove.log")"
left=$(listing "$program_files")
if [ "$code" = 3010 ]; then
  pending_removal "$win_program_files\\Trelwick2c.exe" \
    || fail "3010, but the removal of Trelwick2c.exe is not left to the restart: $(pending_pairs)"
elif [ "$code" = 0 ] && [ "$left" = "./Trelwick2c.exe " ] && [ -z "$(pending_pairs)" ]; then
  echo "note Wine's msiexec left the running Trelwick2c.exe without a word and ended with 0 (Windows leaves its removal to the restart and ends with 3010)"
else
  fail "msiexec /x with Trelwick2c.exe running ended with $code, leaving $left, pending: $(pending_pairs)"
fi
[ "$left" = "./Trelwick2c.exe " ] || fail "left besides the running Trelwick2c.exe: $left"
[ -z "$(package_keys)" ] || fail "the package's entry is left"
release_all
restart_windows
if [ "$code" = 0 ] && [ -e "$program_files" ]; then
  rm -f "$program_files/Trelwick2c.exe"
  rmdir "$program_files"
fi
[ ! -e "$program_files" ] || fail "left after the restart: $(listing "$program_files")"
check_nothing_left
ok "removed while Trelwick2c.exe ran: exit $code, the rest gone at once, nothing left after the restart"
echo "PASS msi upgrades"
