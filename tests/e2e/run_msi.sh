#!/usr/bin/env bash
# The Windows Installer package under Wine, as deployment tools use it: a silent per-machine
# install (msiexec /i ... /qn /l*v), the files, the Start-menu entries and the Add/Remove
# Programs entry, which says what the setup program's says (name, publisher, version, the
# program's icon, the install location, no Modify or Repair), the installed console program
# run, then a silent removal (msiexec /x ... /qn) that leaves nothing behind.
# Usage: run_msi.sh <package.msi> <program folder> <version> <work folder>
set -uo pipefail
msi=$1 program=$2 version=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
case_name="msi" root="$work/msi"
source "$here/installer_common.sh"
target=$program_files win_target=$win_program_files

log="$root/install.log"
run 300 msiexec /i "$(winpath "$msi")" /qn /l*v "$(winpath "$log")"
[ "$code" = 0 ] || fail "msiexec /i ended with $code"
grep -aq "InstallFinalize. Return value 1" "$log" || fail "the log does not show the installation finished: $(tail -3 "$log")"
for file in Trelwick2.exe Trelwick2c.exe Sample.bmp; do
  cmp -s "$program/$file" "$target/$file" || fail "$file is not the program folder's"
done
for folder in Settings Manual; do
  diff -r "$program/$folder" "$target/$folder" >/dev/null || fail "$folder differs from the program folder"
done
[ ! -e "$target/QLAPI.DLL" ] && [ ! -e "$target/QSSET32.DLL" ] || fail "the package installed a training library"
ok "msiexec /i /qn: both programs, Settings, Manual and Sample.bmp in $win_target"

menu=
for candidate in "$WINEPREFIX/drive_c/ProgramData" "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do
  candidate="$candidate/Microsoft/Windows/Start Menu/Programs/ZELKA Trelwick 2"
  [ -f "$candidate/Trelwick 2.lnk" ] && menu=$candidate
done
[ -n "$menu" ] || fail "no Start-menu entry"
[ -f "$menu/Uninstall Trelwick 2.lnk" ] || fail "no uninstall entry in the Start menu"
key=$(package_keys)
[ -n "$key" ] && [ "$(wc -l <<<"$key")" = 1 ] || fail "not one Add/Remove Programs entry: $key"
# As the setup program writes its entry (tools/installer/Trelwick2.nsi).
expect() {  # name expected
  [ "$(reg_value "$key" "$1")" = "$2" ] || fail "Add/Remove Programs shows $1 '$(reg_value "$key" "$1")', not '$2'"
}
expect DisplayName "Trelwick 2"
expect Publisher ZELKA
expect DisplayVersion "$version"
expect DisplayIcon "$win_target\\Trelwick2.exe"
expect InstallLocation "$win_target\\"
expect NoModify 0x1
expect NoRepair 0x1
ok "Start-menu entries and the Add/Remove Programs entry: Trelwick 2, ZELKA, $version, the program's icon, its folder, no Modify or Repair"

(cd "$target" && wine_run 60 ./Trelwick2c.exe --help >/dev/null) || fail "the installed console program does not run"
(cd "$target" && wine_run 60 ./Trelwick2c.exe status --printer "No such printer" >/dev/null 2>&1)
[ $? = 3 ] || fail "the installed console program does not find its settings"
ok "the installed Trelwick2c.exe runs"

remove_package "$msi"
ok "msiexec /x /qn: nothing left (folder, Start menu, Add/Remove Programs, registry)"
echo "PASS msi package"
