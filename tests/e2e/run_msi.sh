#!/usr/bin/env bash
# The Windows Installer package under Wine, as deployment tools use it: a silent per-machine
# install (msiexec /i ... /qn), the files, the Start-menu entries and the Add/Remove
# Programs entry, the installed console program run, then a silent removal
# (msiexec /x ... /qn) that leaves nothing behind.
# Usage: run_msi.sh <package.msi> <program folder> <version>
set -uo pipefail
msi=$1 program=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
export TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$here/../.." && pwd)}
source "$TRELWICK_ROOT/tools/wine-env.sh"
# Shortcuts must not turn into menu entries of the Linux desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

fail() { echo "FAIL msi: $*"; exit 1; }
ok() { echo "ok   $*"; }
wine_run() { timeout "$1" "$WINE_BIN" "${@:2}"; }

wine_prefix_init || exit 1
target="$WINEPREFIX/drive_c/Program Files/ZELKA Trelwick 2"
uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# Windows puts a per-machine shortcut in all users' Start menu; Wine's installer service
# puts it in the installing user's.
menus=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZELKA Trelwick 2")
for user in "$WINEPREFIX"/drive_c/users/*; do
  menus+=("$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ZELKA Trelwick 2")
done
# The Add/Remove Programs key of the package (a product code in braces), or nothing.
package_key() {
  wine_run 60 reg query "$uninstall_root" 2>/dev/null | tr -d '\r' | grep -o '{[0-9A-F-]*}$' | while read -r code; do
    wine_run 60 reg query "$uninstall_root\\$code" /v DisplayName 2>/dev/null | grep -q 'Trelwick 2' && echo "$uninstall_root\\$code"
  done
}
value_of() { wine_run 60 reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print; exit }'; }

# A run that failed part way may have left its installation.
wine_run 120 msiexec /x "$(winpath "$msi")" /qn >/dev/null 2>&1

wine_run 300 msiexec /i "$(winpath "$msi")" /qn || fail "msiexec /i failed"
for file in Trelwick2.exe Trelwick2c.exe Sample.bmp; do
  cmp -s "$program/$file" "$target/$file" || fail "$file is not the program folder's"
done
for folder in Settings Manual; do
  diff -r "$program/$folder" "$target/$folder" >/dev/null || fail "$folder differs from the program folder"
done
[ ! -e "$target/QLAPI.DLL" ] && [ ! -e "$target/QSSET32.DLL" ] || fail "the package installed a training library"
ok "msiexec /i /qn: both programs, Settings, Manual and Sample.bmp in $(winpath "$target")"

menu=
for candidate in "${menus[@]}"; do [ -f "$candidate/Trelwick 2.lnk" ] && menu=$candidate; done
[ -n "$menu" ] || fail "no Start-menu entry"
[ -f "$menu/Uninstall Trelwick 2.lnk" ] || fail "no uninstall entry in the Start menu"
key=$(package_key)
[ -n "$key" ] || fail "no Add/Remove Programs entry"
[ "$(value_of "$key" DisplayVersion)" = "$version" ] || fail "Add/Remove Programs shows version $(value_of "$key" DisplayVersion)"
[ "$(value_of "$key" Publisher)" = ZELKA ] || fail "Add/Remove Programs shows publisher $(value_of "$key" Publisher)"
ok "Start-menu entries (program, uninstall) and the Add/Remove Programs entry (version $version, publisher ZELKA)"

(cd "$target" && wine_run 60 ./Trelwick2c.exe --help >/dev/null) || fail "the installed console program does not run"
(cd "$target" && wine_run 60 ./Trelwick2c.exe status --printer "No such printer" >/dev/null 2>&1)
[ $? = 3 ] || fail "the installed console program does not find its settings"
ok "the installed Trelwick2c.exe runs"

wine_run 300 msiexec /x "$(winpath "$msi")" /qn || fail "msiexec /x failed"
[ ! -e "$target" ] || fail "left in the program folder: $(cd "$target" && find . | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the Start-menu folder is left: $(ls "$menu")"
[ -z "$(package_key)" ] || fail "the Add/Remove Programs entry is left"
! wine_run 60 reg query 'HKLM\Software\ZELKA\Trelwick 2 Installer' >/dev/null 2>&1 || fail "the package's registry key is left"
ok "msiexec /x /qn: nothing left (folder, Start menu, Add/Remove Programs, registry)"
echo "PASS msi package"
